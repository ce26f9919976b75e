/*
 * Checks the component that translates a form by walking its objects and their properties. Small
 * QObject classes stand in for controls, each with a property that is awkward to translate:
 * read-only, throwing, resetting a neighbour or pointing to another object. The fixture installs a
 * global table with a few German words; a test then builds a form, starts the walk through
 * ownerCreated() or TranslateComponent() and compares the properties. Other tests cover the order
 * of events, the access to the table's settings and hints made of two parts.
 */
#include "common/TAVOTranslator.h"

#include "common/PropTrans.h"

#include "QtPrinters.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <stdexcept>

using namespace kinetra;
using namespace Qt::StringLiterals;

// Stands in for the widget of the same name, which this library must not link: the translator
// recognises text edits by class name.
class QPlainTextEdit : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString plainText MEMBER m_text)
public:
    using QObject::QObject;
    QString m_text;
};

namespace {

// A control with a caption, a list whose assignment drops the selection, and a sub-object.
class Control : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString Caption MEMBER m_caption)
    Q_PROPERTY(QString Hint MEMBER m_hint)
    Q_PROPERTY(QString ReadOnlyText READ readOnlyText)
    Q_PROPERTY(QStringList Items READ items WRITE setItems)
    Q_PROPERTY(int ItemIndex MEMBER m_itemIndex)
    Q_PROPERTY(QObject* Font MEMBER m_font)
    Q_PROPERTY(QString Fragile READ fragile WRITE setFragile)
public:
    using QObject::QObject;
    // The text has a translation but the property has no setter, so the walk meets a value it
    // cannot replace.
    QString readOnlyText() const { return u"Open"_s; }
    QStringList items() const { return m_items; }
    void setItems(const QStringList& items) {
        m_items = items;
        m_itemIndex = -1;
    }
    QString fragile() const { return m_fragile; }
    // Accepts the value it already has and throws for a different one, so the failure appears when
    // a translation is assigned.
    void setFragile(const QString& text) {
        if (text != m_fragile)
            throw std::runtime_error("refused");
    }

    QString m_caption;
    QString m_hint;
    QStringList m_items;
    int m_itemIndex = -1;
    // Not an ownership link: the walk follows it to objects that are no children of this one.
    QObject* m_font = nullptr;
    QString m_fragile;
};

// A control with a hint: the short part is the tool tip, the long part the status tip.
class Hinted : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString toolTip MEMBER m_tip)
    Q_PROPERTY(QString statusTip MEMBER m_status)
public:
    using QObject::QObject;
    QString m_tip;
    QString m_status;
};

// Adds nothing but a class name of its own, so it can be excluded while plain Control objects are
// still translated.
class Canvas : public Control {
    Q_OBJECT
public:
    using Control::Control;
};

class TAVOTranslatorTest : public ::testing::Test {
protected:
    void SetUp() override {
        QFile file(m_dir.filePath(u"de.lan"_s));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("Open\tOffen\nClose\tSchliessen\nRed\tRot\nBlue\tBlau\nab\tAB\n"
                   "Form\tFormular\n");
        file.close();
        // The program path lies in a folder that does not exist, so the table finds no file by
        // itself and holds just what is loaded next.
        auto table = std::make_unique<TPropTrans>(TPropTrans::MachineValueReader(),
                                                  m_dir.filePath(u"nowhere/kinetra"_s));
        table->LoadLanguageFile(file.fileName());
        SetPropTrans(std::move(table));
        // Off by default in these tests; those that look at the log or at the missing texts switch
        // it on.
        SetLogMissingTexts(false);
    }
    void TearDown() override {
        SetPropTrans(nullptr);
        SetLogMissingTexts(true);
    }

    QTemporaryDir m_dir;
};

} // namespace

TEST_F(TAVOTranslatorTest, TranslatesTheOwnerAndEverythingItOwns) {
    Control form;
    form.setObjectName(u"Form"_s);
    form.m_caption = u"Form"_s;
    // Children belong to their parent and are deleted with the form, so the test frees nothing
    // itself.
    auto* panel = new Control(&form);
    panel->setObjectName(u"Open"_s); // names are never translated
    auto* button = new Control(panel);
    button->m_caption = u" Open "_s;
    button->m_hint = u"Close"_s;
    auto* combo = new Control(&form);
    combo->m_items = {u"Red"_s, u"Green"_s, u"Blue"_s};
    // Selects Blue. Assigning the translated list sets the index to -1, so the walk has to put 2
    // back afterwards.
    combo->m_itemIndex = 2;
    Control fontOwner; // not owned, reached through an object property
    fontOwner.m_caption = u"Open"_s;
    combo->m_font = &fontOwner;
    fontOwner.m_font = combo; // a cycle must not loop
    auto* memo = new QPlainTextEdit(&form);
    // Without its line break this text reads ab, which is an entry of the language file.
    memo->m_text = u"a\r\nb"_s;
    auto* otherMemo = new QPlainTextEdit(&form);
    otherMemo->m_text = u"x\ny"_s;
    auto* canvas = new Canvas(&form);
    canvas->m_caption = u"Open"_s;
    // Has to come before ownerCreated(), which starts the walk. The caption then stays Open
    // although a translation exists.
    ExcludeClassFromTranslation("Canvas");

    auto* translator = new TTAVOTranslator(&form);
    translator->ownerCreated();

    EXPECT_EQ(form.m_caption, u"Formular"_s);
    EXPECT_EQ(form.objectName(), u"Form"_s);
    EXPECT_EQ(panel->objectName(), u"Open"_s);
    EXPECT_EQ(button->m_caption, u" Offen "_s);
    EXPECT_EQ(button->m_hint, u"Schliessen"_s);
    EXPECT_EQ(combo->m_items, QStringList({u"Rot"_s, u"Green"_s, u"Blau"_s}));
    EXPECT_EQ(combo->m_itemIndex, 2);
    EXPECT_EQ(fontOwner.m_caption, u"Offen"_s);
    EXPECT_EQ(memo->m_text, u"AB"_s);        // looked up as one text without line breaks
    EXPECT_EQ(otherMemo->m_text, u"x\ny"_s); // untranslated: the line breaks stay
    EXPECT_EQ(canvas->m_caption, u"Open"_s);
    EXPECT_EQ(translator->RegKey(), u"Translation"_s);
}

TEST_F(TAVOTranslatorTest, EventsAndCreationCodeInOrder) {
    // With false the creation code runs first, so the caption it sets is translated to Offen. With
    // true it runs after the translation, and its caption stays Open.
    for (bool after : {false, true}) {
        Control form;
        auto* translator = new TTAVOTranslator(&form);
        translator->setTranslateAfterOwnerOnCreateConstruction(after);
        QStringList order;
        QObject::connect(translator, &TTAVOTranslator::OnBeforeTranslate,
                         [&](TTAVOTranslator* sender) {
                             EXPECT_EQ(sender, translator);
                             order.append(u"before"_s);
                         });
        QObject::connect(translator, &TTAVOTranslator::OnTranslate,
                         [&] { order.append(u"translate"_s); });
        QObject::connect(translator, &TTAVOTranslator::OnAfterTranslate,
                         [&] { order.append(u"after"_s); });
        // The callback is run inside this call, between the first and the last event, so the order
        // list is complete when it returns.
        translator->ownerCreated([&] {
            order.append(u"create"_s);
            form.m_caption = u"Open"_s;
        });
        if (after) {
            EXPECT_EQ(order, QStringList({u"before"_s, u"translate"_s, u"create"_s, u"after"_s}));
            EXPECT_EQ(form.m_caption, u"Open"_s);
        } else {
            EXPECT_EQ(order, QStringList({u"before"_s, u"create"_s, u"translate"_s, u"after"_s}));
            EXPECT_EQ(form.m_caption, u"Offen"_s);
        }
    }
}

TEST_F(TAVOTranslatorTest, SettingsChangeOnlyThroughTagOne) {
    Control form;
    auto* translator = new TTAVOTranslator(&form);
    // The tag is not 1 yet, so this call changes nothing and the table keeps its key.
    translator->setRegKey(u"LanFile"_s);
    EXPECT_EQ(PropTrans()->RegKey(), u"Translation"_s);
    translator->setTag(1);
    translator->setRegKey(u"LanFile"_s);
    translator->setRegPath(u"ORB-Software\\TAVO5"_s);
    EXPECT_EQ(PropTrans()->RegKey(), u"LanFile"_s);
    EXPECT_EQ(translator->RegPath(), u"ORB-Software\\TAVO5"_s);
    SetPropTrans(nullptr);
    // Without a table the getter falls back to this text instead of the path set above.
    EXPECT_EQ(translator->RegPath(), u"TAVO-Software\\TAVO1D"_s);
    translator->ownerCreated(); // nothing to translate with, nothing breaks
}

TEST_F(TAVOTranslatorTest, FailingPropertyIsLoggedAndTheWalkGoesOn) {
    SetLogMissingTexts(true);
    Control form;
    form.setObjectName(u"FormMain"_s);
    // Open would become Offen, a different text, so the setter throws during the walk.
    form.m_fragile = u"Open"_s;
    form.m_caption = u"Close"_s;
    TranslateComponent(&form);
    EXPECT_EQ(form.m_caption, u"Schliessen"_s);
    // The log name is the language file's full name with the object name and .txt added, here
    // ending in de.lanFormMain.txt.
    QFile log(PropTrans()->LanguageFileName() + u"FormMain.txt"_s);
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(log.readAll());
    EXPECT_TRUE(text.contains(u"Error while translating 'FormMain'"_s)) << text.toStdString();
    EXPECT_TRUE(
        text.contains(u"Could not set new value for 'Fragile' of 'FormMain' (is class 'Control')"))
        << text.toStdString();
}

TEST_F(TAVOTranslatorTest, HintsAreTranslatedAsAWholeThenByParts) {
    // The lambda runs before the load, and its file object is destroyed on return, so the text is
    // on disk when the table opens it.
    PropTrans()->LoadLanguageFile([this] {
        QFile file(m_dir.filePath(u"hints.lan"_s));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("Open|Open a file\tOeffnen|Eine Datei oeffnen\n"
                   "Exit|Exit application\tBeenden\n"
                   "Close\tSchliessen\nClose current file\tDatei schliessen\n"
                   "Edit commands\tBearbeiten\nExport Picture\tBild exportieren\n");
        return file.fileName();
    }());
    // Tip and status are first looked up as one text joined by a bar, and a translation with a bar
    // is split again. One without a bar, as for Exit, goes to both parts. Close has no joined
    // entry, so its parts are looked up one by one. Equal parts and a lone status are found under
    // the single text.
    const struct {
        QString tip, status, translatedTip, translatedStatus;
    } cases[] = {
        {u"Open"_s, u"Open a file"_s, u"Oeffnen"_s, u"Eine Datei oeffnen"_s},
        {u"Exit"_s, u"Exit application"_s, u"Beenden"_s, u"Beenden"_s}, // translated without bar
        {u"Close"_s, u"Close current file"_s, u"Schliessen"_s, u"Datei schliessen"_s},
        {u"Export Picture"_s, u"Export Picture"_s, u"Bild exportieren"_s, u"Bild exportieren"_s},
        {QString(), u"Edit commands"_s, QString(), u"Bearbeiten"_s},
        {u"Print"_s, u"Print the Film"_s, u"Print"_s, u"Print the Film"_s},
    };
    // Only a hint that fails both as a whole and by parts may be recorded: Close is found by parts
    // and must not appear in the list.
    SetLogMissingTexts(true);
    for (const auto& c : cases) {
        Hinted hinted;
        hinted.m_tip = c.tip;
        hinted.m_status = c.status;
        TranslateComponent(&hinted);
        EXPECT_EQ(hinted.m_tip, c.translatedTip) << c.tip.toStdString();
        EXPECT_EQ(hinted.m_status, c.translatedStatus) << c.tip.toStdString();
    }
    // The missing hint is listed as the forms write it, ready for the language file.
    EXPECT_EQ(PropTrans()->missingTexts(), QStringList({u"Print|Print the Film"_s}));
}

#include "TAVOTranslatorTest.moc"
