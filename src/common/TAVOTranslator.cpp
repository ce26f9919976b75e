/*
 * Translates the owner in one synchronous pass with signals around each stage, and passes the
 * registry settings through to the process-wide table.
 */
#include "common/TAVOTranslator.h"

#include "common/PropTrans.h"

namespace kinetra {

TTAVOTranslator::TTAVOTranslator(QObject* owner)
    : QObject(owner) {}

void TTAVOTranslator::ownerCreated(const std::function<void()>& ownerOnCreate) {
    // Directly connected slots run inside the emit, so texts they set on the owner here are still
    // translated below.
    emit OnBeforeTranslate(this);
    if (!m_translateAfter && ownerOnCreate)
        ownerOnCreate();
    TranslateComponent(parent());
    emit OnTranslate(this);
    if (m_translateAfter && ownerOnCreate)
        ownerOnCreate();
    emit OnAfterTranslate(this);
}

QString TTAVOTranslator::RegKey() const {
    return PropTrans() ? PropTrans()->RegKey() : QStringLiteral("Translation");
}

void TTAVOTranslator::setRegKey(const QString& key) {
    // With another Tag, or before a table is installed, the value is dropped, not kept for later.
    if (m_tag == 1 && PropTrans())
        PropTrans()->setRegKey(key);
}

QString TTAVOTranslator::RegPath() const {
    return PropTrans() ? PropTrans()->RegPath() : QStringLiteral("TAVO-Software\\TAVO1D");
}

void TTAVOTranslator::setRegPath(const QString& path) {
    if (m_tag == 1 && PropTrans())
        PropTrans()->setRegPath(path);
}

} // namespace kinetra
