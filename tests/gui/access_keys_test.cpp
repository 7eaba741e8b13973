// Access keys: within one window (or one menu) no two controls share the
// letter after "&", or Alt+letter would only move the focus between them.

#include <QAbstractButton>
#include <QAction>
#include <QDialog>
#include <QGroupBox>
#include <QKeySequence>
#include <QLabel>
#include <QMap>
#include <QMenu>
#include <QPushButton>

#include "forms/exclusions_form.h"
#include "forms/globals.h"
#include "forms/main_form.h"
#include "forms/report_form.h"
#include "forms/settings_form.h"
#include "forms/yo_data_form.h"
#include "gui_support.h"

using namespace lm;
using namespace lm::test;
using namespace lm::ui;

namespace {

// What carries an access key: buttons, labels that lead to a control, group
// box titles, and the items of a menu.
QString KeyedText(QObject* object) {
    if (auto* button = qobject_cast<QAbstractButton*>(object)) return button->text();
    if (auto* label = qobject_cast<QLabel*>(object)) return label->buddy() ? label->text() : QString();
    if (auto* group = qobject_cast<QGroupBox*>(object)) return group->title();
    if (auto* action = qobject_cast<QAction*>(object)) return action->isSeparator() ? QString() : action->text();
    return {};
}

// The texts that share one key, each key once; empty when every key is its own.
QStringList Clashes(const QList<QObject*>& controls) {
    QMap<QString, QStringList> by_key;
    for (QObject* control : controls) {
        const QString text = KeyedText(control);
        const QKeySequence key = QKeySequence::mnemonic(text);
        if (!key.isEmpty()) by_key[key.toString()] << text;
    }
    QStringList clashes;
    for (auto it = by_key.cbegin(); it != by_key.cend(); ++it)
        if (it.value().size() > 1) clashes << it.key() + QLatin1String(": ") + it.value().join(QLatin1String(", "));
    return clashes;
}

// Every group of controls whose keys must differ: the window's own controls,
// each menu it owns, and each control's own context menu of actions.
QMap<QString, QList<QObject*>> KeyGroups(QWidget* window) {
    QMap<QString, QList<QObject*>> groups;
    const QString name = window->objectName();
    for (QWidget* child : window->findChildren<QWidget*>()) {
        if (auto* menu = qobject_cast<QMenu*>(child)) {
            for (QAction* action : menu->actions()) groups[name + QLatin1Char('/') + menu->objectName()] << action;
            continue;
        }
        if (child->window() != window) continue;
        groups[name] << child;
        if (child->contextMenuPolicy() == Qt::ActionsContextMenu)
            for (QAction* action : child->actions())
                groups[name + QLatin1Char('/') + child->objectName() + QLatin1String(" menu")] << action;
    }
    return groups;
}

}  // namespace

class AccessKeysTest : public WindowTest {
    Q_OBJECT

private slots:
    // The walk itself finds a clash: two buttons of one dialog with "&С".
    void walkFindsAClash() {
        QDialog dialog;
        dialog.setObjectName(QStringLiteral("Probe"));
        auto* first = new QPushButton(QStringLiteral("&Сканировать"), &dialog);
        new QPushButton(QStringLiteral("Под&считать"), &dialog);
        auto* label = new QLabel(QStringLiteral("&Папка:"), &dialog);
        new QLabel(QStringLiteral("&Подпись без поля"), &dialog);  // leads nowhere: no key
        label->setBuddy(first);
        QCOMPARE(Clashes(KeyGroups(&dialog).value(QStringLiteral("Probe"))),
                 QStringList{QStringLiteral("Alt+С: &Сканировать, Под&считать")});
    }

    // Every window of the program, its menus included.
    void everyWindowHasDistinctKeys() {
        Scan();
        // Each group's clashes, taken while its window lives (the About box
        // is gone once it closes).
        QMap<QString, QStringList> clashes;
        auto walk = [&clashes](QWidget* window) {
            const QMap<QString, QList<QObject*>> groups = KeyGroups(window);
            for (auto it = groups.cbegin(); it != groups.cend(); ++it) clashes.insert(it.key(), Clashes(it.value()));
        };
        for (QWidget* window : QList<QWidget*>{MainForm, SettingsForm, ExclusionsForm, ReportForm, YoDataForm})
            walk(window);
        WhenModal([&walk](QDialog* about) {
            walk(about);
            return int(QDialog::Accepted);
        });
        MainForm->MainWindowProc(TMainForm::kAboutCommand);
        for (const QString& window :
             {QStringLiteral("MainForm"), QStringLiteral("MainForm/PopupMenu"), QStringLiteral("MainForm/WindowMenu"),
              QStringLiteral("SettingsForm"), QStringLiteral("ExclusionsForm"), QStringLiteral("ReportForm"),
              QStringLiteral("AboutBox")})
            QVERIFY2(clashes.contains(window), qPrintable(window));
        for (auto it = clashes.cbegin(); it != clashes.cend(); ++it)
            QVERIFY2(it.value().isEmpty(),
                     qPrintable(it.key() + QLatin1String(": ") + it.value().join(QLatin1String("; "))));
    }
};

LM_WINDOW_TEST_MAIN(AccessKeysTest)
#include "access_keys_test.moc"
