#pragma once

#include <QObject>
#include <QString>

#include <functional>

namespace kinetra {

// Translates its owner (the QObject it is created with as parent) and every object the owner
// owns through the process-wide TPropTrans, when the owner calls ownerCreated() at the end of its
// construction. It never translates itself.
class TTAVOTranslator : public QObject {
    Q_OBJECT
    // No effect at run time; kept so that form descriptions may set it.
    Q_PROPERTY(bool TranslateNOW READ TranslateNOW WRITE setTranslateNOW)
    Q_PROPERTY(
        bool TranslateAfterOwnerOnCreateConstruction READ TranslateAfterOwnerOnCreateConstruction
            WRITE setTranslateAfterOwnerOnCreateConstruction)
    Q_PROPERTY(QString RegKey READ RegKey WRITE setRegKey)
    Q_PROPERTY(QString RegPath READ RegPath WRITE setRegPath)
    Q_PROPERTY(int Tag READ Tag WRITE setTag)

public:
    explicit TTAVOTranslator(QObject* owner);

    // Runs, in order: OnBeforeTranslate; the owner's own creation code unless
    // TranslateAfterOwnerOnCreateConstruction; the translation of the owner; OnTranslate; the
    // creation code when TranslateAfterOwnerOnCreateConstruction; OnAfterTranslate. So by default
    // texts the creation code sets are translated too.
    void ownerCreated(const std::function<void()>& ownerOnCreate = {});

    bool TranslateNOW() const { return m_translateNow; }
    void setTranslateNOW(bool on) { m_translateNow = on; }
    bool TranslateAfterOwnerOnCreateConstruction() const { return m_translateAfter; }
    void setTranslateAfterOwnerOnCreateConstruction(bool on) { m_translateAfter = on; }

    // The process-wide values of TPropTrans ("Translation" and "TAVO-Software\TAVO1D" without
    // one). Setting them changes the process-wide values (and locates the language file again)
    // only when Tag is 1, so set Tag first.
    QString RegKey() const;
    void setRegKey(const QString& key);
    QString RegPath() const;
    void setRegPath(const QString& path);

    int Tag() const { return m_tag; }
    void setTag(int tag) { m_tag = tag; }

signals:
    void OnBeforeTranslate(kinetra::TTAVOTranslator* sender);
    void OnTranslate(kinetra::TTAVOTranslator* sender);
    void OnAfterTranslate(kinetra::TTAVOTranslator* sender);

private:
    bool m_translateNow = false;
    bool m_translateAfter = false;
    int m_tag = 0;
};

} // namespace kinetra
