/*
 * Factory helpers that name and configure common controls. A folder field reports its key presses
 * through a KeyDownFilter event filter owned by the field, and the caller decides with
 * IsFolderChooserKey whether to open the chooser. CenterOnScreen places a window inside its
 * screen's free area.
 */
#include "ui/widgets.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QToolButton>

#include "ui/application.h"
#include "ui/icons.h"

namespace lm::ui {

QPushButton* NewPushButton(QWidget* parent, const char* name, const QString& caption, bool is_default) {
    auto* button = new QPushButton(caption, parent);
    button->setObjectName(QString::fromLatin1(name));
    button->setDefault(is_default);
    // Buttons that are not the default get no auto-default, so focus on them does not move Enter
    // away from the default button.
    button->setAutoDefault(is_default);
    return button;
}

bool IsFolderChooserKey(int key, Qt::KeyboardModifiers modifiers) {
    // The keypad flag is dropped so that the numpad's Down still matches. The match is exact, so
    // Ctrl+Alt+Down or Shift+F4 does not count.
    modifiers &= ~Qt::KeypadModifier;
    return (key == Qt::Key_Down && modifiers == Qt::AltModifier) || (key == Qt::Key_F4 && modifiers == Qt::NoModifier);
}

namespace {
class KeyDownFilter : public QObject {
public:
    // The filter is parented to the field, so it is deleted along with it.
    KeyDownFilter(QWidget* field, std::function<void(int, Qt::KeyboardModifiers)> key_down)
        : QObject(field), m_key_down(std::move(key_down)) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::KeyPress) {
            auto* key = static_cast<QKeyEvent*>(event);
            RunGuarded([&] { m_key_down(key->key(), key->modifiers()); });
        }
        // The base class returns false here, so the key press still reaches the field after the
        // callback has run.
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<void(int, Qt::KeyboardModifiers)> m_key_down;
};
}  // namespace

void OnKeyDown(QWidget* field, std::function<void(int key, Qt::KeyboardModifiers modifiers)> key_down) {
    field->installEventFilter(new KeyDownFilter(field, std::move(key_down)));
}

QLineEdit* NewFolderEdit(QWidget* parent, QLabel* label,
                         std::function<void(int key, Qt::KeyboardModifiers modifiers)> key_down) {
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(QStringLiteral("FolderEdit"));
    edit->setReadOnly(true);
    OnKeyDown(edit, std::move(key_down));
    label->setBuddy(edit);
    return edit;
}

QToolButton* NewFolderButton(QWidget* parent, const QString& hint) {
    auto* button = new QToolButton(parent);
    button->setObjectName(QStringLiteral("FolderSpeedButton"));
    button->setAutoRaise(true);
    button->setIcon(FolderGlyph());
    button->setToolTip(hint);
    button->setFocusPolicy(Qt::NoFocus);
    return button;
}

// Consecutive pairs are linked: {a, b, c} sets a→b and b→c. One control or none sets nothing.
void SetTabOrder(std::initializer_list<QWidget*> controls) {
    QWidget* previous = nullptr;
    for (QWidget* control : controls) {
        if (previous) QWidget::setTabOrder(previous, control);
        previous = control;
    }
}

void CenterOnScreen(QWidget* window) {
    QScreen* screen = window->screen();
    if (!screen) screen = QGuiApplication::primaryScreen();
    if (!screen) return;
    const QRect area = screen->availableGeometry();
    // Before a window is shown its frame geometry may not include the frame, so the larger of
    // frame and client size is used.
    const QSize frame = window->frameGeometry().size().expandedTo(window->size());
    // Example: a free area at (0,0) of 1920×1040 with an 800×600 frame moves the window to
    // (560,220).
    window->move(area.x() + (area.width() - frame.width()) / 2, area.y() + (area.height() - frame.height()) / 2);
}

}  // namespace lm::ui
