// The toolkit's start, message loop, screen facts, clock and text helpers shared by the back end.
#include <QApplication>
#include <QElapsedTimer>
#include <QMenuBar>
#include <QScreen>
#include <QStyle>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <thread>

#include "platform/clock.h"
#include "platform/qt/qt_local.h"

static QApplication* g_application = nullptr;

static int g_scale = 1;

int Qt_Scale()
{
    return g_scale;
}

// The programs draw every pixel twice over on dense screens and divide input back themselves,
// exactly: the toolkit's own scaling would hand over positions already rounded to whole program
// pixels. So the toolkit works in screen pixels, and its texts still follow the screen's font
// resolution. DORVAK_SCALE=1 or 2 chooses instead of the screen.
static void ChooseMagnification()
{
    const char* forced = getenv("DORVAK_SCALE");
    if (forced && (strcmp(forced, "1") == 0 || strcmp(forced, "2") == 0)) {
        g_scale = forced[0] - '0';
        return;
    }
    // A user who enlarges every toolkit program asks for it too.
    const char* factor = getenv("QT_SCALE_FACTOR");
    QScreen* screen = QGuiApplication::primaryScreen();
    g_scale = (screen && screen->logicalDotsPerInch() / 96.0 >= 1.5) || (factor && atof(factor) >= 1.5) ? 2 : 1;
}

bool Platform_Init(int* argc, char** argv)
{
    if (g_application) return true;
    // Without a display the toolkit would abort the process; refuse instead so callers can say why.
    const char* platform = getenv("QT_QPA_PLATFORM");
    if ((!platform || !*platform) && !getenv("DISPLAY") && !getenv("WAYLAND_DISPLAY")) return false;
    // The toolkit reads its scaling settings once, here; programs the user starts from ours (the
    // desktop's mixer) get them back as they were.
    static const char* const SCALING[] = {"QT_ENABLE_HIGHDPI_SCALING", "QT_SCALE_FACTOR", "QT_SCREEN_SCALE_FACTORS"};
    QByteArray saved[3];
    bool was_set[3];
    for (int i = 0; i < 3; i++) {
        was_set[i] = qEnvironmentVariableIsSet(SCALING[i]);
        saved[i] = qgetenv(SCALING[i]);
        qunsetenv(SCALING[i]);
    }
    qputenv("QT_ENABLE_HIGHDPI_SCALING", "0");
    g_application = new QApplication(*argc, argv);
    for (int i = 0; i < 3; i++) {
        if (was_set[i]) qputenv(SCALING[i], saved[i]);
        else qunsetenv(SCALING[i]);
    }
    QApplication::setQuitOnLastWindowClosed(false);
    ChooseMagnification();
    // Ties the windows to their launcher entries (icon, name) on desktops that match by id.
    QString program = QString::fromLocal8Bit(argv[0]).section(QLatin1Char('/'), -1).toLower();
    QGuiApplication::setDesktopFileName(QStringLiteral("org.dorvak.") + program);
    return true;
}

// A quit asked for outside the loop waits for it: the toolkit's own exit would instead end every
// modal dialog opened afterwards at once.
static bool g_running = false;
static bool g_quit_pending = false;
static int g_quit_code = 0;

int Platform_Run()
{
    if (g_quit_pending) {
        g_quit_pending = false;
        return g_quit_code;
    }
    g_running = true;
    int code = QApplication::exec();
    g_running = false;
    return code;
}

void Platform_Quit(int code)
{
    if (g_running) {
        QApplication::exit(code);
        return;
    }
    g_quit_pending = true;
    g_quit_code = code;
}

void Platform_ProcessEvents(int milliseconds)
{
    if (milliseconds <= 0) {
        QApplication::processEvents(QEventLoop::AllEvents);
        return;
    }
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < milliseconds) {
        QApplication::processEvents(QEventLoop::AllEvents, 5);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    QApplication::processEvents(QEventLoop::AllEvents);
}

bool Platform_IsModal()
{
    return QApplication::activeModalWidget() != nullptr;
}

uint32_t Clock_GetTicks()
{
    using namespace std::chrono;
    return static_cast<uint32_t>(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

void Clock_Sleep(int milliseconds)
{
    if (milliseconds > 0) std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

Rect Screen_GetWorkArea()
{
    QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen) return {0, 0, 640, 480};
    QRect r = screen->availableGeometry();
    return {Qt_ToProgram(r.left()), Qt_ToProgram(r.top()), Qt_ToProgram(r.left() + r.width()),
            Qt_ToProgram(r.top() + r.height())};
}

ScreenMetrics Screen_GetMetrics()
{
    // The window manager draws the frames here; these are the sizes the layouts budget for.
    ScreenMetrics m{};
    m.frame_width = 4;
    m.frame_height = 4;
    m.dialog_frame_width = 3;
    m.dialog_frame_height = 3;
    QStyle* style = QApplication::style();
    m.caption_height = style ? style->pixelMetric(QStyle::PM_TitleBarHeight) : 20;
    if (m.caption_height <= 0) m.caption_height = 20;
    m.caption_height = Qt_ToProgram(m.caption_height);
    QMenuBar bar;
    bar.addMenu(QStringLiteral("File"));
    m.menu_height = Qt_ToProgram(bar.sizeHint().height());
    m.min_width = 112;
    m.min_height = m.caption_height + 2 * m.frame_height;
    Rect work = Screen_GetWorkArea();
    m.maximized_width = work.right - work.left + 2 * m.frame_width;
    m.maximized_height = work.bottom - work.top + 2 * m.frame_height;
    m.fullscreen_width = work.right - work.left;
    m.fullscreen_height = work.bottom - work.top - m.caption_height;
    return m;
}

int Screen_GetPixelRatio()
{
    return g_scale;
}

QString ToQString(const char* text)
{
    return text ? QString::fromUtf8(text) : QString();
}

size_t CopyUtf8(const std::string& text, char* out, size_t size)
{
    if (!out || size == 0) return text.size();
    size_t n = text.size() < size - 1 ? text.size() : size - 1;
    // Step back over continuation bytes so no partial character is left at the end.
    if (n < text.size()) {
        while (n > 0 && (static_cast<unsigned char>(text[n]) & 0xC0) == 0x80) n--;
    }
    text.copy(out, n);
    out[n] = '\0';
    return text.size();
}

size_t CopyQString(const QString& text, char* out, size_t size)
{
    return CopyUtf8(text.toStdString(), out, size);
}

namespace {
struct KeyPair {
    int qt;
    unsigned vk;
};
}  // namespace

// Keys whose code is not their ASCII letter or digit. Shifted symbols map to the key that
// types them on a US layout, as the virtual-key codes name keys, not characters.
static const KeyPair kKeys[] = {
    {Qt::Key_Backspace, VK_BACK}, {Qt::Key_Tab, VK_TAB}, {Qt::Key_Backtab, VK_TAB},
    {Qt::Key_Return, VK_RETURN}, {Qt::Key_Enter, VK_RETURN}, {Qt::Key_Shift, VK_SHIFT},
    {Qt::Key_Control, VK_CONTROL}, {Qt::Key_Alt, VK_MENU}, {Qt::Key_Escape, VK_ESCAPE},
    {Qt::Key_Space, VK_SPACE}, {Qt::Key_PageUp, VK_PRIOR}, {Qt::Key_PageDown, VK_NEXT},
    {Qt::Key_End, VK_END}, {Qt::Key_Home, VK_HOME}, {Qt::Key_Left, VK_LEFT}, {Qt::Key_Up, VK_UP},
    {Qt::Key_Right, VK_RIGHT}, {Qt::Key_Down, VK_DOWN}, {Qt::Key_Insert, VK_INSERT},
    {Qt::Key_Delete, VK_DELETE}, {Qt::Key_Semicolon, VK_OEM_1}, {Qt::Key_Colon, VK_OEM_1},
    {Qt::Key_Equal, VK_OEM_PLUS}, {Qt::Key_Plus, VK_OEM_PLUS}, {Qt::Key_Comma, VK_OEM_COMMA},
    {Qt::Key_Less, VK_OEM_COMMA}, {Qt::Key_Minus, VK_OEM_MINUS}, {Qt::Key_Underscore, VK_OEM_MINUS},
    {Qt::Key_Period, VK_OEM_PERIOD}, {Qt::Key_Greater, VK_OEM_PERIOD}, {Qt::Key_Slash, VK_OEM_2},
    {Qt::Key_Question, VK_OEM_2}, {Qt::Key_QuoteLeft, VK_OEM_3}, {Qt::Key_AsciiTilde, VK_OEM_3},
    {Qt::Key_BracketLeft, VK_OEM_4}, {Qt::Key_BraceLeft, VK_OEM_4}, {Qt::Key_Backslash, VK_OEM_5},
    {Qt::Key_Bar, VK_OEM_5}, {Qt::Key_BracketRight, VK_OEM_6}, {Qt::Key_BraceRight, VK_OEM_6},
    {Qt::Key_Apostrophe, VK_OEM_7}, {Qt::Key_QuoteDbl, VK_OEM_7}, {Qt::Key_Exclam, '1'},
    {Qt::Key_At, '2'}, {Qt::Key_NumberSign, '3'}, {Qt::Key_Dollar, '4'}, {Qt::Key_Percent, '5'},
    {Qt::Key_AsciiCircum, '6'}, {Qt::Key_Ampersand, '7'}, {Qt::Key_Asterisk, '8'},
    {Qt::Key_ParenLeft, '9'}, {Qt::Key_ParenRight, '0'},
};

unsigned VirtualKeyFromQt(int qt_key)
{
    if (qt_key >= Qt::Key_A && qt_key <= Qt::Key_Z) return 'A' + static_cast<unsigned>(qt_key - Qt::Key_A);
    if (qt_key >= Qt::Key_0 && qt_key <= Qt::Key_9) return '0' + static_cast<unsigned>(qt_key - Qt::Key_0);
    if (qt_key >= Qt::Key_F1 && qt_key <= Qt::Key_F24) return VK_F1 + static_cast<unsigned>(qt_key - Qt::Key_F1);
    for (const KeyPair& k : kKeys) {
        if (k.qt == qt_key) return k.vk;
    }
    return 0;
}

int QtKeyFromVirtualKey(unsigned vk)
{
    if (vk >= 'A' && vk <= 'Z') return Qt::Key_A + static_cast<int>(vk - 'A');
    if (vk >= '0' && vk <= '9') return Qt::Key_0 + static_cast<int>(vk - '0');
    if (vk >= VK_F1 && vk < VK_F1 + 24) return Qt::Key_F1 + static_cast<int>(vk - VK_F1);
    for (const KeyPair& k : kKeys) {
        if (k.vk == vk) return k.qt;
    }
    return 0;
}
