// Top-level windows: a QMainWindow with the menu bar and a client widget that turns toolkit
// events into window messages and shows the presented back buffer.
#include <QApplication>
#include <QCloseEvent>
#include <QCursor>
#include <QIcon>
#include <QImage>
#include <QPixmap>
#include <QKeyEvent>
#include <QMenuBar>
#include <QMimeData>
#include <QPainter>
#include <QScreen>
#include <QTimer>
#include <QUrl>

#include <atomic>
#include <cmath>
#include <mutex>
#include <unordered_map>
#include <vector>

#include "platform/menu.h"
#include "platform/qt/qt_local.h"

// Live windows by address with their serials: a post from another thread is delivered only
// when the same window still exists.
static std::mutex g_registry_lock;
static std::unordered_map<Window*, uint64_t> g_registry;
// A new window can get the address of a deleted one; a serial that is not reused tells them apart.
static std::atomic<uint64_t> g_next_serial{1};
// Does not own the window; Window_Unregister clears it so that it cannot outlast the record.
static Window* g_capture = nullptr;

void Window_Register(Window* window)
{
    // Set before the entry is published, so the record and the registry agree as soon as another
    // thread can find the window.
    window->serial = g_next_serial++;
    std::lock_guard<std::mutex> lock(g_registry_lock);
    g_registry[window] = window->serial;
}

void Window_Unregister(Window* window)
{
    if (g_capture == window) g_capture = nullptr;
    std::lock_guard<std::mutex> lock(g_registry_lock);
    g_registry.erase(window);
}

static bool IsLive(Window* window, uint64_t serial)
{
    std::lock_guard<std::mutex> lock(g_registry_lock);
    auto it = g_registry.find(window);
    return it != g_registry.end() && it->second == serial;
}

// The outer frame of a top-level window. It passes close, activation and state changes on to the
// record; its pointer becomes null in Window_Destroy, because the widget lives on until the event
// loop deletes it.
class MainWindowWidget : public QMainWindow {
public:
    explicit MainWindowWidget(Window* w) : window(w) {}
    Window* window;

protected:
    void closeEvent(QCloseEvent* event) override
    {
        // The procedure decides: it destroys the window itself or refuses.
        event->ignore();
        // The procedure may destroy the window during this call. The widget itself survives it,
        // since Window_Destroy only schedules its deletion.
        Client_DeliverClose(window);
    }
    void changeEvent(QEvent* event) override
    {
        QMainWindow::changeEvent(event);
        if (event->type() == QEvent::ActivationChange) {
            Client_DeliverActivate(window, isActiveWindow());
        } else if (event->type() == QEvent::WindowStateChange && window && window->client) {
            // Releases may not reach a minimized window, so held input is cancelled first, before
            // the procedure hears of the new size.
            if (isMinimized()) window->client->CancelHeld();
            unsigned kind = isMinimized() ? SIZE_MINIMIZED : isMaximized() ? SIZE_MAXIMIZED : SIZE_RESTORED;
            QSize s = window->client->size();
            Window_Send(window, MSG_SIZE, kind, MakeLong(Qt_ToProgram(s.width()), Qt_ToProgram(s.height())));
        }
    }
};

ClientArea::ClientArea(Window* w) : window(w)
{
    // Without tracking, moves would arrive only while a button is down.
    setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);
    // paintEvent covers the whole area with the buffer or black, so the toolkit need not erase it
    // first, which could flicker.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAttribute(Qt::WA_NoSystemBackground);
}

void ClientArea::paintEvent(QPaintEvent*)
{
    if (!window) return;
    // Asks the procedure for a new picture, except when Window_Present caused this paint and the
    // picture is already there, or when a MSG_PAINT is still running. Without the two flags,
    // presenting and painting would call each other without end.
    if (!window->presenting && !window->painting) {
        window->painting = true;
        Window_Send(window, MSG_PAINT, 0, 0);
        window->painting = false;
    }
    QPainter painter(this);
    if (window->presented.isNull()) {
        painter.fillRect(rect(), Qt::black);
        return;
    }
    // Source mode replaces the pixels instead of blending them with what was there.
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    // A buffer of fewer pixels than the screen shows them enlarged, nearest neighbour.
    QSize shown = window->presented.size() * Qt_Scale() / window->presented_ratio;
    // At a scale of 2, a 320x200 buffer with ratio 1 covers 640x400 screen pixels; a 640x400
    // buffer with ratio 2 covers the same area pixel for pixel.
    painter.drawImage(QRect(QPoint(0, 0), shown), window->presented);
    // Whatever the buffer does not cover stays black, as an undrawn client area would.
    if (shown.width() < width()) painter.fillRect(shown.width(), 0, width() - shown.width(), height(), Qt::black);
    if (shown.height() < height()) painter.fillRect(0, shown.height(), width(), height() - shown.height(), Qt::black);
}

static unsigned VirtualKey(QKeyEvent* event)
{
    unsigned vk = VirtualKeyFromQt(event->key());
    // Keypad digits share the toolkit's key codes with the top row; the modifier separates them,
    // so keypad 5 gives VK_NUMPAD0 + 5.
    if ((event->modifiers() & Qt::KeypadModifier) && vk >= '0' && vk <= '9') vk = VK_NUMPAD0 + (vk - '0');
    return vk;
}

void ClientArea::keyPressEvent(QKeyEvent* event)
{
    const unsigned vk = VirtualKey(event);
    // Keys without a virtual key code are dropped and never enter keys_down.
    if (vk == 0) return;
    // A press of a key already down is the window system's repeat, flagged or not.
    const bool repeat = event->isAutoRepeat() || keys_down.count(vk) != 0;
    keys_down[vk] = event->nativeScanCode();
    // The release handler later asks about this same scan code to tell a real release from a
    // repeat.
    HeldInput_NoteKeyCode(vk, event->nativeScanCode());
    // Bit 30 of lparam marks a repeat; a first press sends 0.
    Window_Send(window, MSG_KEYDOWN, vk, repeat ? (1 << 30) : 0);
}

void ClientArea::keyReleaseEvent(QKeyEvent* event)
{
    const unsigned vk = VirtualKey(event);
    if (vk == 0) return;
    // Auto-repeat arrives as release/press pairs. The toolkit flags a pair only when it sees both
    // at once; a release whose key the server still holds down is one of them too. Only the
    // presses are kept, so a held key stays held between them as with repeated key-down messages.
    if (event->isAutoRepeat() || HeldInput_KeyCode(event->nativeScanCode())) return;
    keys_down.erase(vk);
    Window_Send(window, MSG_KEYUP, vk, 0);
}

void ClientArea::CancelHeld()
{
    // Sends nothing when nothing is held, so losing the focus and then being hidden yields one
    // MSG_CANCELMODE, not two.
    if (!window || (keys_down.empty() && buttons_down == 0)) return;
    // Cleared before the message goes out: if the procedure opens a dialog or hides the window in
    // reply, the nested call finds nothing held and returns.
    keys_down.clear();
    buttons_down = 0;
    Window_Send(window, MSG_CANCELMODE, 0, 0);
}

// A menu, a dialog or another window took the keyboard: what it took with it is never released here.
void ClientArea::focusOutEvent(QFocusEvent* event)
{
    QWidget::focusOutEvent(event);
    CancelHeld();
}

void ClientArea::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    CancelHeld();
}

// Program pixels from the toolkit's screen-pixel position.
static QPoint ClientPoint(QPointF p)
{
    // Rounds down rather than towards zero: a position of -0.5 becomes -1 and stays outside the
    // client area, where a plain cast would make it 0.
    return QPoint(Qt_ToProgram(static_cast<int>(std::floor(p.x()))), Qt_ToProgram(static_cast<int>(std::floor(p.y()))));
}

static intptr_t PointParam(QMouseEvent* event)
{
    QPoint p = ClientPoint(event->position());
    return static_cast<intptr_t>(MakeLong(p.x(), p.y()));
}

static void DeliverButton(Window* window, unsigned* buttons_down, QMouseEvent* event, bool down)
{
    const bool left = event->button() == Qt::LeftButton;
    // Only the left and right buttons have messages; others are ignored and do not count as held.
    if (!left && event->button() != Qt::RightButton) return;
    const unsigned message = left ? (down ? MSG_LBUTTONDOWN : MSG_LBUTTONUP) : (down ? MSG_RBUTTONDOWN : MSG_RBUTTONUP);
    // Left is bit 1 and right is bit 2: with both held the mask is 3, and releasing the left
    // leaves 2.
    const unsigned bit = left ? 1 : 2;
    if (down) *buttons_down |= bit;
    else *buttons_down &= ~bit;
    Window_Send(window, message, 0, PointParam(event));
}

void ClientArea::mousePressEvent(QMouseEvent* event)
{
    DeliverButton(window, &buttons_down, event, true);
}

// Double clicks are not asked for: the second press is an ordinary press.
void ClientArea::mouseDoubleClickEvent(QMouseEvent* event)
{
    DeliverButton(window, &buttons_down, event, true);
}

void ClientArea::mouseReleaseEvent(QMouseEvent* event)
{
    DeliverButton(window, &buttons_down, event, false);
}

void ClientArea::mouseMoveEvent(QMouseEvent* event)
{
    Window_Send(window, MSG_MOUSEMOVE, 0, PointParam(event));
}

void ClientArea::wheelEvent(QWheelEvent* event)
{
    int delta = event->angleDelta().y();
    // A purely horizontal turn has no vertical part and sends no message.
    if (delta == 0) return;
    // The delta is packed into 16 signed bits. Unclamped, 40000 would wrap to -25536 and scroll
    // the other way.
    if (delta > 32767) delta = 32767;
    if (delta < -32768) delta = -32768;
    QPoint p = ClientPoint(event->position());
    Window_Send(window, MSG_MOUSEWHEEL, MakeLong(0, delta), MakeLong(p.x(), p.y()));
}

void ClientArea::dragEnterEvent(QDragEnterEvent* event)
{
    // Without this acceptance of the entry, the toolkit delivers no drop.
    if (accept_drops && event->mimeData()->hasUrls()) event->acceptProposedAction();
}

void ClientArea::dragMoveEvent(QDragMoveEvent* event)
{
    if (accept_drops && event->mimeData()->hasUrls()) event->acceptProposedAction();
}

// The file list behind MSG_DROPFILES. It lives on the stack of dropEvent, so the pointer in wparam
// is valid only while that message is handled; a procedure that needs the paths later must copy
// them.
struct DroppedFiles {
    std::vector<std::string> paths;
};

void ClientArea::dropEvent(QDropEvent* event)
{
    if (!accept_drops || !event->mimeData()->hasUrls()) return;
    DroppedFiles drop;
    for (const QUrl& url : event->mimeData()->urls()) {
        // Links that are not local files are skipped, and a drop made up only of those sends no
        // message.
        if (url.isLocalFile()) drop.paths.push_back(url.toLocalFile().toStdString());
    }
    event->acceptProposedAction();
    if (!drop.paths.empty()) Window_Send(window, MSG_DROPFILES, reinterpret_cast<uintptr_t>(&drop), 0);
}

void ClientArea::resizeEvent(QResizeEvent*)
{
    // Null once Window_Destroy has cut the widget loose.
    if (!window) return;
    QWidget* top = window->widget;
    unsigned kind = top->isMinimized() ? SIZE_MINIMIZED : top->isMaximized() ? SIZE_MAXIMIZED : SIZE_RESTORED;
    Window_Send(window, MSG_SIZE, kind, MakeLong(Qt_ToProgram(width()), Qt_ToProgram(height())));
}

size_t DroppedFiles_Count(const DroppedFiles* drop)
{
    return drop ? drop->paths.size() : 0;
}

size_t DroppedFiles_Get(const DroppedFiles* drop, size_t index, char* path, size_t size)
{
    // A bad index still leaves the caller an empty, terminated string when there is room for one.
    if (!drop || index >= drop->paths.size()) {
        if (path && size) path[0] = '\0';
        return 0;
    }
    return CopyUtf8(drop->paths[index], path, size);
}

void Client_DeliverActivate(Window* window, bool active)
{
    if (!window) return;
    // Held input ends first, so the procedure sees MSG_CANCELMODE before the MSG_ACTIVATE that
    // reports the loss.
    if (!active && window->client) window->client->CancelHeld();
    unsigned state = active ? WA_ACTIVE : WA_INACTIVE;
    unsigned minimized = window->widget->isMinimized() ? 1 : 0;
    Window_Send(window, MSG_ACTIVATE, MakeLong(static_cast<int>(state), static_cast<int>(minimized)), 0);
}

void Client_DeliverClose(Window* window)
{
    if (!window) return;
    if (window->is_dialog) {
        // A dialog is closed by rejecting it and gets no MSG_CLOSE from here.
        static_cast<DialogWidget*>(window->widget)->reject();
        return;
    }
    Window_Send(window, MSG_CLOSE, 0, 0);
}

Window* Window_Create(const WindowDesc* desc)
{
    // Widgets cannot be created before the application object exists.
    if (!desc || !qApp) return nullptr;
    Window* window = new Window{};
    window->proc = desc->proc;
    Window_Register(window);
    auto* top = new MainWindowWidget(window);
    // Stored before the client area exists, because ClientArea::resizeEvent reads window->widget.
    window->widget = top;
    window->client = new ClientArea(window);
    // The main window takes ownership of the client area, so deleting the one deletes the other.
    top->setCentralWidget(window->client);
    top->setWindowTitle(ToQString(desc->title));
    if (desc->menu) {
        window->menu = desc->menu;
        Menu_Attach(desc->menu, window, top->menuBar());
    }
    const int width = desc->client_width * Qt_Scale(), height = desc->client_height * Qt_Scale();
    window->client->resize(width, height);
    // The menu bar takes its height from the window, so it is added to leave the client area the
    // height asked for.
    top->resize(width, height + (desc->menu ? top->menuBar()->sizeHint().height() : 0));
    if (!desc->resizable) {
        top->setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                            Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
        top->setFixedSize(top->size());
    }
    window->client->setFocus();
    // The native window now, so the frame is known before the window is first shown: placement
    // and centring work on outer rectangles.
    top->winId();
    // Sent last, when the record, widgets and menu are complete, so the procedure can already use
    // the other window functions.
    Window_Send(window, MSG_CREATE, 0, 0);
    return window;
}

void Window_Destroy(Window* window)
{
    if (!window) return;
    // The procedure hears of the end while the window is still whole and its user data can be
    // reached.
    Window_Send(window, MSG_DESTROY, 0, 0);
    for (auto& t : window->timers) {
        t.second->stop();
        // Deferred, as the window may be destroyed from within the handler of one of these timers.
        t.second->deleteLater();
    }
    window->timers.clear();
    if (window->menu) Menu_Detach(window->menu);
    // From here on, queued posts and timer ticks for this window fail the IsLive check and are
    // dropped.
    Window_Unregister(window);
    if (window->is_dialog) return;  // Dialog_Run frees dialogs when their loop ends
    // The widgets may still receive events until they are deleted; they must not reach the record.
    static_cast<MainWindowWidget*>(window->widget)->window = nullptr;
    window->client->window = nullptr;
    window->widget->hide();
    // Deferred because this often runs inside the widget's own closeEvent. The record is freed at
    // once, so after MSG_CLOSE a caller must not assume that its Window pointer is still valid.
    window->widget->deleteLater();
    delete window;
}

intptr_t Window_DefaultProc(Window* window, unsigned message, uintptr_t, intptr_t)
{
    if (message == MSG_CLOSE && !window->is_dialog) {
        Window_Destroy(window);
        return 1;
    }
    return 0;
}

intptr_t Window_Send(Window* window, unsigned message, uintptr_t wparam, intptr_t lparam)
{
    if (!window) return 0;
    // A window without a procedure gets the default handling, so it can still be closed.
    if (!window->proc) return Window_DefaultProc(window, message, wparam, lparam);
    return window->proc(window, message, wparam, lparam);
}

bool Window_Post(Window* window, unsigned message, uintptr_t wparam, intptr_t lparam)
{
    uint64_t serial;
    {
        // Held only for the lookup. The pointer is compared, not followed, so posting to a window
        // that has since been deleted just returns false.
        std::lock_guard<std::mutex> lock(g_registry_lock);
        auto it = g_registry.find(window);
        if (it == g_registry.end()) return false;
        serial = it->second;
    }
    QMetaObject::invokeMethod(
        qApp,
        [=] {
            // Runs later on the application's thread. The window may have gone in between, or
            // another may sit at its address, and the serial catches both.
            if (IsLive(window, serial)) Window_Send(window, message, wparam, lparam);
        },
        Qt::QueuedConnection);
    return true;
}

void Window_Show(Window* window, int show_command)
{
    if (!window) return;
    // A dialog is shown by its modal loop; showing it earlier would make it modeless.
    if (window->is_dialog && !window->dialog_running) return;
    QWidget* w = window->widget;
    switch (show_command) {
    case SHOW_HIDE: w->hide(); break;
    case SHOW_MINIMIZED: w->showMinimized(); break;
    case SHOW_MAXIMIZED: w->showMaximized(); break;
    default: w->showNormal(); break;
    }
}

int Window_GetShowState(const Window* window)
{
    // Hidden takes precedence: a minimized window that is not visible reports SHOW_HIDE.
    if (!window || !window->widget->isVisible()) return SHOW_HIDE;
    if (window->widget->isMinimized()) return SHOW_MINIMIZED;
    if (window->widget->isMaximized()) return SHOW_MAXIMIZED;
    return SHOW_NORMAL;
}

bool Window_IsVisible(const Window* window)
{
    return window && window->widget->isVisible();
}

void Window_BringToFront(Window* window)
{
    if (!window) return;
    window->widget->showNormal();
    window->widget->raise();
    window->widget->activateWindow();
}

void Window_SetTitle(Window* window, const char* title)
{
    if (window) window->widget->setWindowTitle(ToQString(title));
}

void Window_SetIcon(Window* window, const uint32_t* pixels, int width, int height)
{
    if (!window || !pixels || width <= 0 || height <= 0) return;
    QImage image(width, height, QImage::Format_ARGB32);
    for (int y = 0; y < height; y++) {
        auto* row = reinterpret_cast<uint32_t*>(image.scanLine(y));
        for (int x = 0; x < width; x++) {
            const uint32_t pixel = pixels[static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)] &
                                   0x00FFFFFFu;
            // Black is the transparent colour and the rest is opaque: 0x00102030 becomes
            // 0xFF102030, while 0 stays 0. The top byte of the input is ignored.
            row[x] = pixel == 0 ? 0u : pixel | 0xFF000000u;
        }
    }
    window->widget->setWindowIcon(QIcon(QPixmap::fromImage(image)));
}

size_t Window_GetTitle(const Window* window, char* text, size_t size)
{
    if (!window) return CopyUtf8(std::string(), text, size);
    return CopyQString(window->widget->windowTitle(), text, size);
}

static Rect ToRect(const QRect& r)
{
    // The right and bottom edges lie one past the last pixel. QRect::right() is the last pixel
    // itself, so left 10 and width 100 would give 109 instead of 110.
    return {Qt_ToProgram(r.left()), Qt_ToProgram(r.top()), Qt_ToProgram(r.left() + r.width()),
            Qt_ToProgram(r.top() + r.height())};
}

Rect Window_GetRect(const Window* window)
{
    if (!window) return {};
    return ToRect(window->widget->frameGeometry());
}

Rect Window_GetClientRect(const Window* window)
{
    if (!window) return {};
    // A window without a client area, such as a dialog, is measured by its widget.
    QWidget* area = window->client ? static_cast<QWidget*>(window->client) : window->widget;
    return {0, 0, Qt_ToProgram(area->width()), Qt_ToProgram(area->height())};
}

Rect Window_GetNormalRect(const Window* window)
{
    if (!window) return {};
    QWidget* w = window->widget;
    if (!w->isMinimized() && !w->isMaximized()) return Window_GetRect(window);
    // normalGeometry is the inner rectangle; add the frame as it is now.
    QRect inner = w->normalGeometry();
    QRect frame = w->frameGeometry();
    QRect geometry = w->geometry();
    int dl = geometry.left() - frame.left(), dt = geometry.top() - frame.top();
    int dr = frame.right() - geometry.right(), db = frame.bottom() - geometry.bottom();
    // With the inner left at 100, a width of 800 and 8-pixel side frames, the outer rectangle runs
    // from 92 to 907, which ToRect turns into an exclusive right edge of 908 at scale 1.
    return ToRect(QRect(QPoint(inner.left() - dl, inner.top() - dt),
                        QPoint(inner.left() + inner.width() + dr - 1, inner.top() + inner.height() + db - 1)));
}

void Window_SetRect(Window* window, Rect rect, bool resize)
{
    if (!window) return;
    QWidget* w = window->widget;
    if (resize) {
        QRect frame = w->frameGeometry();
        QRect geometry = w->geometry();
        // rect is the outer rectangle but resize() sets the inner size, so the frame is taken off
        // first.
        int extra_w = frame.width() - geometry.width();
        int extra_h = frame.height() - geometry.height();
        int width = (rect.right - rect.left) * Qt_Scale() - extra_w;
        int height = (rect.bottom - rect.top) * Qt_Scale() - extra_h;
        // A rectangle too small to hold the frame leaves the size alone; the window is still
        // moved.
        if (width > 0 && height > 0) w->resize(width, height);
    }
    // move() places the outer corner of a top-level window, so no frame correction is needed here.
    w->move(rect.left * Qt_Scale(), rect.top * Qt_Scale());
}

void Window_SetMinClientSize(Window* window, int width, int height)
{
    if (!window) return;
    window->min_client_width = width;
    window->min_client_height = height;
    if (window->client) window->client->setMinimumSize(width * Qt_Scale(), height * Qt_Scale());
    else window->widget->setMinimumSize(width * Qt_Scale(), height * Qt_Scale());
}

void Window_SetMaxSize(Window* window, int width, int height)
{
    if (!window) return;
    // Zero or less lifts the limit in that direction.
    window->widget->setMaximumSize(width > 0 ? width * Qt_Scale() : QWIDGETSIZE_MAX,
                                   height > 0 ? height * Qt_Scale() : QWIDGETSIZE_MAX);
}

Window* Window_GetParent(const Window* window)
{
    return window ? window->parent : nullptr;
}

void Window_GetCursorPos(const Window* window, int* x, int* y)
{
    QPoint p = QCursor::pos();
    // Without a window the result is the screen position, still in program pixels.
    if (window) {
        QWidget* area = window->client ? static_cast<QWidget*>(window->client) : window->widget;
        p = area->mapFromGlobal(p);
    }
    QPoint client = ClientPoint(p);
    if (x) *x = client.x();
    if (y) *y = client.y();
}

void Window_Invalidate(Window* window)
{
    if (window && window->client) window->client->update();
}

void Window_Update(Window* window)
{
    // Paints before returning, whereas Window_Invalidate only schedules a paint that may be merged
    // with others.
    if (window && window->client && window->client->isVisible()) window->client->repaint();
}

void Window_SetCapture(Window* window)
{
    g_capture = window;
}

void Window_ReleaseCapture()
{
    g_capture = nullptr;
}

Window* Window_GetCapture()
{
    return g_capture;
}

void Window_AcceptFiles(Window* window, bool accept)
{
    if (!window || !window->client) return;
    window->client->accept_drops = accept;
    window->client->setAcceptDrops(accept);
}

void Window_Present(Window* window, const uint32_t* pixels, int width, int height, int stride,
                    int pixel_ratio)
{
    if (!window || !window->client) return;
    if (!pixels || width <= 0 || height <= 0) {
        // Drops the buffer, so the next paint shows black unless the procedure presents a new one.
        window->presented = QImage();
        return;
    }
    // A wrapper, not a copy: the caller keeps the buffer alive (see the header).
    window->presented = QImage(reinterpret_cast<const uchar*>(pixels), width, height,
                               static_cast<qsizetype>(stride) * 4, QImage::Format_RGB32);
    // paintEvent divides by this ratio, so it must not be 0.
    window->presented_ratio = pixel_ratio > 1 ? pixel_ratio : 1;
    // Inside MSG_PAINT the paint handler draws it when the procedure returns.
    if (window->painting || !window->client->isVisible()) return;
    // Tells paintEvent to show this buffer without asking the procedure to draw again.
    window->presenting = true;
    window->client->repaint();
    window->presenting = false;
}

void Window_SetUserData(Window* window, void* data)
{
    if (window) window->user_data = data;
}

void* Window_GetUserData(const Window* window)
{
    return window ? window->user_data : nullptr;
}

void Window_SetTimer(Window* window, unsigned id, int milliseconds)
{
    if (!window) return;
    // Setting an id that is already running replaces its timer, and the interval starts anew.
    Window_KillTimer(window, id);
    auto* timer = new QTimer(window->widget);
    uint64_t serial = window->serial;
    QObject::connect(timer, &QTimer::timeout, [=] {
        // The lambda holds a plain pointer, so the serial is checked before the record is touched.
        if (IsLive(window, serial)) Window_Send(window, MSG_TIMER, id, 0);
    });
    window->timers[id] = timer;
    // An interval of 0 or less becomes 1 ms; a zero timer would fire on every pass of the event
    // loop.
    timer->start(milliseconds > 0 ? milliseconds : 1);
}

void Window_KillTimer(Window* window, unsigned id)
{
    if (!window) return;
    auto it = window->timers.find(id);
    if (it == window->timers.end()) return;
    it->second->stop();
    // The procedure may kill a timer while handling its MSG_TIMER; deleting it right then would
    // destroy the object that is still emitting timeout.
    it->second->deleteLater();
    window->timers.erase(it);
}
