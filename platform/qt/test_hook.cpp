// Test hooks: handlers that stand in for the user at dialogs, and input injected into windows as
// toolkit events, so the same translation to window messages runs as for real input.
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QCursor>
#include <QIcon>
#include <QImage>
#include <QPixmap>
#include <QToolButton>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QUrl>

#include <algorithm>

#include "platform/qt/qt_local.h"
#include "platform/qt/test_hook_local.h"

static DialogHandler g_dialog_handler;
static MessageBoxHandler g_message_box_handler;
static FileBoxHandler g_file_box_handler;
// Buttons pressed by injected events and not yet released; later moves and wheel turns carry them
// as held.
static Qt::MouseButtons g_buttons = Qt::NoButton;

void TestHook_SetDialogHandler(DialogHandler handler) { g_dialog_handler = std::move(handler); }
void TestHook_SetMessageBoxHandler(MessageBoxHandler handler) { g_message_box_handler = std::move(handler); }
void TestHook_SetFileBoxHandler(FileBoxHandler handler) { g_file_box_handler = std::move(handler); }

void TestHook_Clear()
{
    g_dialog_handler = nullptr;
    g_message_box_handler = nullptr;
    g_file_box_handler = nullptr;
    // A press that was never released would otherwise show as held in the next test's events.
    g_buttons = Qt::NoButton;
}

const DialogHandler& TestHook_GetDialogHandler() { return g_dialog_handler; }
const MessageBoxHandler& TestHook_GetMessageBoxHandler() { return g_message_box_handler; }
const FileBoxHandler& TestHook_GetFileBoxHandler() { return g_file_box_handler; }

// Gives null for a null dialog or an unknown id. The callers' casts then give null too, so the
// hook does nothing to a control.
static QWidget* Control(Window* dialog, int id)
{
    if (!dialog) return nullptr;
    auto it = dialog->controls.find(id);
    return it == dialog->controls.end() ? nullptr : it->second.widget;
}

void TestHook_Click(Window* dialog, int id)
{
    QWidget* w = Control(dialog, id);
    if (auto* button = qobject_cast<QAbstractButton*>(w)) {
        if (button->isEnabled()) button->click();
    } else if (dialog && id == IDCANCEL) {
        Dialog_DeliverCommand(dialog, IDCANCEL, NOTIFY_CLICKED);
    }
}

void TestHook_Step(Window* dialog, int id, int steps)
{
    QWidget* box = Control(dialog, id);
    if (!box) return;
    QList<QToolButton*> arrows = box->findChildren<QToolButton*>();
    // The arrows are told apart by elimination below, which only holds for exactly two.
    if (arrows.size() != 2) return;
    // With steps 3 the up arrow is clicked three times, with -2 the down arrow twice, and with 0
    // nothing is clicked.
    QToolButton* arrow = arrows[0]->arrowType() == (steps > 0 ? Qt::UpArrow : Qt::DownArrow) ? arrows[0] : arrows[1];
    for (int i = 0; i < (steps > 0 ? steps : -steps); i++) arrow->click();
}

void TestHook_Type(Window* dialog, int id, const char* text)
{
    QWidget* w = Control(dialog, id);
    if (auto* edit = qobject_cast<QLineEdit*>(w)) {
        // Typed text passes the field's validator and length limit as keystrokes would.
        QString s = ToQString(text);
        int position = 0;
        // Only Invalid refuses the text; an Intermediate result, such as a number not yet
        // complete, goes in. The validator gets s by reference and may change it, and the changed
        // text is what is set.
        if (edit->validator() && edit->validator()->validate(s, position) == QValidator::Invalid) return;
        edit->setText(s.left(edit->maxLength()));
    } else if (auto* plain = qobject_cast<QPlainTextEdit*>(w)) {
        plain->setPlainText(ToQString(text));
    }
}

void TestHook_Select(Window* dialog, int id, int index)
{
    QWidget* w = Control(dialog, id);
    if (auto* combo = qobject_cast<QComboBox*>(w)) {
        combo->setCurrentIndex(index);
        // The toolkit emits activated only for a choice by the user, so setting the index from
        // code needs it emitted by hand.
        emit combo->activated(index);
    } else if (auto* list = qobject_cast<QListWidget*>(w)) {
        list->setCurrentRow(index);
    }
}

void TestHook_Activate(Window* dialog, int id, int index)
{
    auto* list = qobject_cast<QListWidget*>(Control(dialog, id));
    // item() is null for an index outside the list, which makes this a no-op.
    if (!list || !list->item(index)) return;
    list->setCurrentRow(index);
    emit list->itemActivated(list->item(index));
}

void TestHook_CloseDialog(Window* dialog)
{
    if (dialog && dialog->is_dialog) dialog->dialog->reject();
}

void TestHook_Key(Window* window, unsigned virtual_key, bool down, bool repeat)
{
    if (!window || !window->client) return;
    int key = QtKeyFromVirtualKey(virtual_key);
    Qt::KeyboardModifiers modifiers = Qt::NoModifier;
    // The toolkit has no separate codes for keypad digits: they are ordinary digits with
    // KeypadModifier. VK_NUMPAD0 + 5 becomes Key_5 with that modifier, and the client area's
    // VirtualKey turns it back.
    if (virtual_key >= VK_NUMPAD0 && virtual_key <= VK_NUMPAD0 + 9) {
        key = Qt::Key_0 + static_cast<int>(virtual_key - VK_NUMPAD0);
        modifiers = Qt::KeypadModifier;
    }
    QKeyEvent event(down ? QEvent::KeyPress : QEvent::KeyRelease, key, modifiers, QString(), repeat);
    QApplication::sendEvent(window->client, &event);
}

static void SendMouse(Window* window, unsigned message, QPointF local)
{
    QEvent::Type type = QEvent::MouseMove;
    Qt::MouseButton button = Qt::NoButton;
    switch (message) {
    case MSG_LBUTTONDOWN: type = QEvent::MouseButtonPress; button = Qt::LeftButton; break;
    case MSG_LBUTTONUP: type = QEvent::MouseButtonRelease; button = Qt::LeftButton; break;
    case MSG_RBUTTONDOWN: type = QEvent::MouseButtonPress; button = Qt::RightButton; break;
    case MSG_RBUTTONUP: type = QEvent::MouseButtonRelease; button = Qt::RightButton; break;
    default: break;
    }
    // The set is updated before the event is built, because a press lists its own button among
    // those held and a release no longer does.
    if (type == QEvent::MouseButtonPress) g_buttons |= button;
    if (type == QEvent::MouseButtonRelease) g_buttons &= ~Qt::MouseButtons(button);
    QPointF global = window->client->mapToGlobal(local);
    // The frame pass reads the cursor position itself: it must be where the event says.
    QCursor::setPos(global.toPoint());
    QMouseEvent event(type, local, global, button, g_buttons, Qt::NoModifier);
    QApplication::sendEvent(window->client, &event);
}

void TestHook_Mouse(Window* window, unsigned message, int x, int y)
{
    if (!window || !window->client) return;
    // Takes program pixels: at a scale of 2, (10, 5) is sent as (20, 10). TestHook_MouseDevice
    // sends its position unscaled.
    SendMouse(window, message, QPointF(x, y) * Qt_Scale());
}

void TestHook_MouseDevice(Window* window, unsigned message, int x, int y)
{
    if (!window || !window->client) return;
    SendMouse(window, message, QPointF(x, y));
}

void TestHook_Wheel(Window* window, int delta, int x, int y)
{
    if (!window || !window->client) return;
    QPointF local = QPointF(x, y) * Qt_Scale();
    QCursor::setPos(window->client->mapToGlobal(local).toPoint());
    // The delta travels as the vertical angle delta, the value ClientArea::wheelEvent reads; the
    // pixel delta stays empty.
    QWheelEvent event(local, window->client->mapToGlobal(local), QPoint(), QPoint(0, delta), g_buttons,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(window->client, &event);
}

void TestHook_Drop(Window* window, const std::vector<std::string>& paths)
{
    if (!window || !window->client) return;
    // Both events only point to this object, so it has to outlive the two sendEvent calls.
    QMimeData data;
    QList<QUrl> urls;
    for (const std::string& p : paths) urls.append(QUrl::fromLocalFile(QString::fromStdString(p)));
    data.setUrls(urls);
    // A drop is delivered only to a widget that accepted the drag's entry.
    QDragEnterEvent enter(QPoint(1, 1), Qt::CopyAction, &data, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(window->client, &enter);
    if (!enter.isAccepted()) return;
    QDropEvent event(QPointF(1, 1), Qt::CopyAction, &data, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(window->client, &event);
}

void TestHook_SetActive(Window* window, bool active)
{
    Client_DeliverActivate(window, active);
}

void TestHook_Close(Window* window)
{
    // Goes through closeEvent, so the window procedure gets MSG_CLOSE and may refuse.
    if (window && !window->is_dialog) window->widget->close();
}

bool TestHook_GrabIcon(Window* window, int size, std::vector<uint32_t>* pixels)
{
    if (!window || !pixels || window->widget->windowIcon().isNull()) return false;
    QImage image = window->widget->windowIcon().pixmap(size, size).toImage().convertToFormat(QImage::Format_ARGB32);
    // An icon may supply a pixmap of another size than asked, for example only 16 pixels when 32
    // are wanted. That counts as failure, and pixels is left as it was.
    if (image.width() != size || image.height() != size) return false;
    pixels->resize(static_cast<size_t>(size) * static_cast<size_t>(size));
    for (int y = 0; y < size; y++) {
        const auto* row = reinterpret_cast<const uint32_t*>(image.constScanLine(y));
        std::copy(row, row + size, pixels->begin() + static_cast<ptrdiff_t>(y) * size);
    }
    return true;
}

bool TestHook_GrabClient(Window* window, std::vector<uint32_t>* pixels, int* width, int* height)
{
    if (!window || !window->client || !pixels) return false;
    // grab() runs the client's paintEvent, which asks the procedure for a fresh MSG_PAINT unless a
    // paint or present is under way.
    QImage image = window->client->grab().toImage().convertToFormat(QImage::Format_RGB32);
    *width = image.width();
    *height = image.height();
    pixels->resize(static_cast<size_t>(image.width()) * static_cast<size_t>(image.height()));
    for (int y = 0; y < image.height(); y++) {
        const auto* row = reinterpret_cast<const uint32_t*>(image.constScanLine(y));
        // Format_RGB32 keeps 0xFF in the top byte; it is masked off so that callers compare plain
        // 0x00RRGGBB values.
        for (int x = 0; x < image.width(); x++) {
            (*pixels)[static_cast<size_t>(y) * static_cast<size_t>(image.width()) + static_cast<size_t>(x)] = row[x] & 0x00FFFFFFu;
        }
    }
    return true;
}
