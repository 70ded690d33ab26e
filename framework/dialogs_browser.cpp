/*
 * Lets the user walk folders, hear a file and choose it, for two programs that differ only in
 * their BrowserVariant. RunVariant sets g_request and g_variant, then Dialog_Run drives
 * BrowserProc, which passes list notifications to Select (preview) or Activate (open a folder or
 * accept a file). The dialog itself holds the browsing state: the path field is the current
 * folder, and each item's image number is its kind. One preview unit and one sound serial are
 * shared by all the handlers, so the old sound must be stopped and its material released before
 * the next file is loaded.
 */
#include "framework/dialogs_browser.h"

#include <dirent.h>
#include <strings.h>
#include <sys/stat.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "engine/audio/audio_out.h"
#include "engine/audio/op_sound.h"
#include "engine/sampler/tone_build.h"
#include "engine/song/unit.h"
#include "framework/language.h"
#include "framework/placement.h"
#include "platform/dialog.h"
#include "platform/shell.h"

constexpr int BROWSER_RENAME_CHECK = 1126;
constexpr int BROWSER_FOLD_CHECK = 1140;
constexpr unsigned PREVIEW_TIMER = 1;
constexpr int PREVIEW_TIMER_MS = 500;
constexpr int PREVIEW_DURATION_MS = 100;   // the release tail once the timer lets go
constexpr float PREVIEW_SHORT_SECONDS = 0.005f;  // a shorter WAV is one cycle: it loops

// The dialog's controls with the numbers of the title, path field, file list and information text:
// the composer's browser uses 1079 to 1082, the voice editor's 1083 to 1086.
static constexpr std::array<ControlTemplate, 8> BrowserControls(int title, int path, int files, int info)
{
    return {{
        {CONTROL_STATIC, title, "== Select Wave ==", 8, 6, 224, 10, CONTROL_CENTER},
        {CONTROL_EDIT, path, "", 8, 20, 224, 12, CONTROL_READONLY},
        {CONTROL_LISTVIEW, files, "", 8, 36, 140, 150, 0},
        {CONTROL_STATIC, info, "", 154, 36, 78, 64, 0},
        {CONTROL_CHECK, BROWSER_RENAME_CHECK, "Rename", 154, 132, 78, 12, 0},
        {CONTROL_CHECK, BROWSER_FOLD_CHECK, "Fold", 154, 148, 78, 12, 0},
        {CONTROL_BUTTON, IDOK, "Ok", 154, 170, 38, 15, CONTROL_DEFAULT | CONTROL_DISABLED},
        {CONTROL_BUTTON, IDCANCEL, "Cancel", 194, 170, 38, 15, 0},
    }};
}
static constexpr auto kControls = BrowserControls(1079, 1081, 1080, 1082);
static constexpr auto kVoiceControls = BrowserControls(1083, 1085, 1084, 1086);
static const DialogTemplate kBrowser = {"DLG_HEARSELECT", "Select", 240, 194, kControls.data(),
                                        static_cast<int>(kControls.size())};
// The voice editor's browser: no noise files, check boxes that are not kept.
static const DialogTemplate kVoiceBrowser = {"DLG_HEARSELECT", "Select", 240, 194, kVoiceControls.data(),
                                             static_cast<int>(kVoiceControls.size())};

// Indexed by BrowserItemKind, so the order must follow the enum. A variant passes only the first
// image_count names to its list; the voice editor's 5 leave out the noise image.
static const char* const kItemImages[] = {"ICON_FILE_DRIVE", "ICON_FILE_CLOSE", "ICON_FILE_FOLDER",
                                          "ICON_FILE_PCM",   "ICON_FILE_DVV",   "ICON_FILE_DVN"};

// What differs between the two browsers. The control numbers here must match those given to
// BrowserControls for the same dialog, or texts and list items go to the wrong controls.
struct BrowserVariant {
    const DialogTemplate* dialog;
    int files, path, info;     // control numbers
    int image_count;
    int last_kind;             // the last kind "Ok" accepts
    bool markers;              // the check boxes are kept in marker files
    bool timer_always;         // every selected file starts the preview timer
};
static const BrowserVariant kArrangeVariant = {&kBrowser, 1080, 1081, 1082, 6, BROWSER_ITEM_DVNOISE, true, false};
static const BrowserVariant kVoiceVariant = {&kVoiceBrowser, 1084, 1085, 1086, 5, BROWSER_ITEM_DVVOICE, false, true};
static const BrowserVariant* g_variant = &kArrangeVariant;

// The caller's record, borrowed while the dialog runs and null otherwise. ListFolder reads its
// flags, and Accept writes the chosen path into it.
static BrowserRequest* g_request = nullptr;
// The private unit the selected file is loaded into for its preview, and its sound.
static UnitRecord g_preview;
// What OpSound_Start returned for the current preview; −1 when none was started since the last
// stop.
static int32_t g_serial = -1;

// The fixed "drives" of this platform: the file system's root and the user's home folder.
static void ListDrives(Window* dialog)
{
    // An empty path field marks the drive list: Activate tests for it when the user goes up.
    Dialog_SetItemText(dialog, g_variant->path, "");
    Dialog_ListAdd(dialog, g_variant->files, "/", BROWSER_ITEM_DRIVE);
    char home[PATH_SIZE];
    // A home folder of "/" would repeat the root entry just added, so it is left out.
    if (Shell_GetHomeFolder(home, sizeof(home)) && strcmp(home, "/") != 0) {
        Dialog_ListAdd(dialog, g_variant->files, home, BROWSER_ITEM_DRIVE);
    }
}

// Ignores case and needs at least one character before the extension. For "kick.WAV" and ".wav", n
// is 8 and e is 4, so the comparison starts at offset 4 and matches; a name that is only ".wav"
// fails n > e.
static bool HasExtension(const char* name, const char* extension)
{
    size_t n = strlen(name), e = strlen(extension);
    return n > e && strcasecmp(name + n - e, extension) == 0;
}

// The list kind of a directory entry under the request's flags, or −1 when it is not listed.
static int EntryKind(const std::string& folder, const char* name, int32_t flags)
{
    // Hidden entries are the system's own files: not listed.
    if (name[0] == '.') return -1;
    std::string path = folder;
    // The root already ends in a slash: "/" and "kick.wav" give "/kick.wav", while "/songs" needs
    // one added.
    if (path != "/") path += '/';
    path += name;
    struct stat st{};
    // stat follows symbolic links, so a link to a folder is listed as a folder and a link whose
    // target is gone is left out.
    if (stat(path.c_str(), &st) != 0) return -1;
    if (S_ISDIR(st.st_mode)) return BROWSER_ITEM_FOLDER;
    if (!S_ISREG(st.st_mode)) return -1;
    if ((flags & BROWSER_LIST_WAV) && HasExtension(name, ".wav")) return BROWSER_ITEM_WAV;
    if ((flags & BROWSER_LIST_DVVOICE) && HasExtension(name, ".dvvoice")) return BROWSER_ITEM_DVVOICE;
    if ((flags & BROWSER_LIST_DVNOISE) && HasExtension(name, ".dvnoise")) return BROWSER_ITEM_DVNOISE;
    return -1;
}

// Lists `folder` with the request's flags, or the drives when it is not an existing folder.
static void ListFolder(Window* dialog, const char* folder)
{
    Dialog_ListClear(dialog, g_variant->files);
    // A folder that exists but cannot be opened also ends in the drive list, so the user is never
    // left with an empty list and no way out.
    DIR* dir = Folder_Exists(folder) ? opendir(folder) : nullptr;
    if (!dir) {
        ListDrives(dialog);
        return;
    }
    // Pairs sort by name first, byte by byte: "Zoo" comes before "apple", and folders are mixed in
    // with files.
    std::vector<std::pair<std::string, int>> entries;
    while (const dirent* entry = readdir(dir)) {
        int kind = EntryKind(folder, entry->d_name, g_request->flags);
        if (kind >= 0) entries.emplace_back(entry->d_name, kind);
    }
    closedir(dir);
    // Sorted by name: the folder's own order differs from one file system to the next.
    std::sort(entries.begin(), entries.end());
    // From here on the field is the current folder, which Select, Accept and Activate read back to
    // build full paths. It changes only once the folder has been opened and read.
    Dialog_SetItemText(dialog, g_variant->path, folder);
    Dialog_ListAdd(dialog, g_variant->files, "..", BROWSER_ITEM_UP);
    for (const auto& entry : entries) Dialog_ListAdd(dialog, g_variant->files, entry.first.c_str(), entry.second);
}

static void PathField(const Window* dialog, char* folder)
{
    folder[0] = '\0';
    Dialog_GetItemText(dialog, g_variant->path, folder, PATH_SIZE);
}

static void ItemName(const Window* dialog, int index, char* name)
{
    name[0] = '\0';
    Dialog_ListGetText(dialog, g_variant->files, index, name, PATH_SIZE);
}

// The sound was started with a bare pointer to the material's tones, so it is stopped before the
// material is released. The timer goes first, so that one started for the old file does not cut
// the next preview short.
static void StopPreview(Window* dialog)
{
    Window_KillTimer(dialog, PREVIEW_TIMER);
    OpSound_Stop(g_serial, true);
    g_serial = -1;
    VoiceMaterial_Release(&g_preview.material);
}

// Sounds the preview unit through a free operation-sound slot when the output runs; the timer
// then releases it after half a second, unless the whole WAV is to be heard ("Fold").
static void SoundPreview(Window* dialog, int kind, bool fold)
{
    bool short_wav = false;
    if (kind == BROWSER_ITEM_WAV) {
        const PcmData& pcm = g_preview.material.voices[0].pcm;
        // With PREVIEW_SHORT_SECONDS at 0.005, a 44100 Hz WAV of 220 samples (0.00499 s) counts as
        // short and one of 221 (0.00501 s) does not. The division relies on ReadPreview having
        // turned away rates of 0 or less.
        short_wav = static_cast<float>(pcm.body_samples) / static_cast<float>(pcm.sample_rate) < PREVIEW_SHORT_SECONDS;
    }
    int32_t channels = 0, rate = 0, bits = 0;
    // Tones are built in the format of the running output. Without an output, or when a build
    // fails, the file stays selectable and its information stays shown; only the sound is missing.
    if (AudioOut_GetFormat(&channels, &rate, &bits, nullptr)) {
        bool built = Unit_BuildTones(&g_preview, channels, rate, bits);
        // Voice and noise files also need envelopes; a WAV is played from its tones alone.
        if (built && kind != BROWSER_ITEM_WAV) built = Unit_BuildEnvelopes(&g_preview, rate);
        if (built) {
            Unit_UpdateSteps(&g_preview, rate);
            // Mode 1 makes the tone loop, for voices and one-cycle WAVs, so these sound until the
            // timer lets go. Mode 0 plays the material once.
            int32_t mode = kind == BROWSER_ITEM_DVVOICE || short_wav ? 1 : 0;
            g_serial = OpSound_Start(g_preview.material.tones.get(), g_preview.material.voice_count, mode, 1.0f,
                                     PREVIEW_DURATION_MS, -1, -1);
        }
    }
    if (kind != BROWSER_ITEM_WAV || !fold || short_wav) Window_SetTimer(dialog, PREVIEW_TIMER, PREVIEW_TIMER_MS);
}

// Reads the file into the preview unit and shows what it holds; returns whether it could be read.
static bool ReadPreview(Window* dialog, int kind, const char* path, const char* name)
{
    char info[PATH_SIZE + 96];
    bool newer = false;
    g_preview.correct = 1.0f;
    g_preview.material.basic_key = VOICE_DEFAULT_KEY;  // a voice file brings its own
    // The rate check belongs to the load: the duration below and the length test in SoundPreview
    // both divide by it.
    if (!Unit_LoadMaterial(&g_preview, path, &newer) ||
        (kind == BROWSER_ITEM_WAV && g_preview.material.voices[0].pcm.sample_rate <= 0)) {
        Dialog_SetItemText(dialog, g_variant->info, newer ? "new format" : "error");
        return false;
    }
    if (kind == BROWSER_ITEM_WAV) {
        const PcmData& pcm = g_preview.material.voices[0].pcm;
        // The length is body samples over the rate: 66150 samples at 44100 Hz show as "1.50 sec".
        snprintf(info, sizeof(info), "%s\r\n %s\r\n %d Hz\r\n %d bps\r\n %0.2f sec", name,
                 pcm.channels == 2 ? "stereo" : "mono", pcm.sample_rate, pcm.bits,
                 static_cast<double>(pcm.body_samples) / pcm.sample_rate);
    } else if (kind == BROWSER_ITEM_DVVOICE) {
        snprintf(info, sizeof(info), "%s\r\n%d voice", name, g_preview.material.voice_count);
    } else {
        const NoiseDesign& noise = g_preview.material.voices[0].noise;
        // A noise length is counted in samples at 44100 Hz whatever the output's rate, so 22050
        // shows as "0.50 sec".
        snprintf(info, sizeof(info), "%s\r\n%0.2f sec", name, noise.length_44k / 44100.0);
    }
    Dialog_SetItemText(dialog, g_variant->info, info);
    return true;
}

// Puts everything back first: "Ok" off, information empty, old preview gone. A drive, ".." or a
// folder then returns early in that state, and "Ok" comes on only after the file has been read.
static void Select(Window* dialog, int index)
{
    Dialog_EnableItem(dialog, IDOK, false);
    Dialog_SetItemText(dialog, g_variant->info, "");
    StopPreview(dialog);
    int kind = Dialog_ListGetImage(dialog, g_variant->files, index);
    // Relies on the three file kinds being consecutive in BrowserItemKind, 3 to 5.
    if (kind < BROWSER_ITEM_WAV || kind > BROWSER_ITEM_DVNOISE) return;
    char folder[PATH_SIZE], name[PATH_SIZE], path[PATH_SIZE];
    PathField(dialog, folder);
    ItemName(dialog, index, name);
    if (!Path_Format(path, "%s/%s", folder, name)) return;
    if (!ReadPreview(dialog, kind, path, name)) {
        if (g_variant->timer_always) Window_SetTimer(dialog, PREVIEW_TIMER, PREVIEW_TIMER_MS);
        return;
    }
    Dialog_EnableItem(dialog, IDOK, true);
    SoundPreview(dialog, kind, Dialog_GetCheck(dialog, BROWSER_FOLD_CHECK));
    // In the voice editor this also limits a long WAV with "Fold" ticked, which SoundPreview
    // leaves without a timer.
    if (g_variant->timer_always) Window_SetTimer(dialog, PREVIEW_TIMER, PREVIEW_TIMER_MS);
}

// The existence of a marker file is the stored state of its check box. "Rename" is also reported
// through the request's flags; "Fold" lives only in its file, which BrowserProc looks for at the
// next start.
static void StoreChecks(Window* dialog)
{
    if (Dialog_GetCheck(dialog, BROWSER_RENAME_CHECK)) {
        MarkerFile_Create("rename.trg");
        g_request->flags |= BROWSER_RENAME;
    } else {
        MarkerFile_Delete("rename.trg");
        g_request->flags &= ~BROWSER_RENAME;
    }
    if (Dialog_GetCheck(dialog, BROWSER_FOLD_CHECK)) MarkerFile_Create("fold.trg");
    else MarkerFile_Delete("fold.trg");
}

static void Accept(Window* dialog)
{
    int index = Dialog_ListGetSelection(dialog, g_variant->files);
    int kind = Dialog_ListGetImage(dialog, g_variant->files, index);
    // The list is asked again because Activate comes here too. Folders, drives and ".." are
    // refused, as are kinds past last_kind, so the voice editor stops at 4.
    if (kind < BROWSER_ITEM_WAV || kind > g_variant->last_kind) return;
    char folder[PATH_SIZE], name[PATH_SIZE], path[PATH_SIZE];
    PathField(dialog, folder);
    ItemName(dialog, index, name);
    if (!Path_Format(path, "%s/%s", folder, name)) return;
    // Fits, since both arrays hold PATH_SIZE characters and Path_Format has succeeded. The request
    // is written only here, so a cancel leaves the start folder in it.
    memcpy(g_request->path, path, strlen(path) + 1);
    // The voice editor keeps neither check box and never reports "Rename".
    if (g_variant->markers) StoreChecks(dialog);
    StopPreview(dialog);
    Dialog_End(dialog, IDOK);
}

static void Activate(Window* dialog, int index)
{
    char folder[PATH_SIZE], name[PATH_SIZE], next[PATH_SIZE];
    PathField(dialog, folder);
    ItemName(dialog, index, name);
    switch (Dialog_ListGetImage(dialog, g_variant->files, index)) {
    case BROWSER_ITEM_DRIVE:
        // A drive's item text is already a full path, so it is not joined to the path field, which
        // is empty in the drive list.
        ListFolder(dialog, name);
        break;
    case BROWSER_ITEM_UP:
        // Above the file system's root come the drives.
        if (strcmp(folder, "/") != 0 && folder[0]) {
            snprintf(next, sizeof(next), "%s", folder);
            // Cuts the last component: "/home/songs" becomes "/home". For "/home" the last slash
            // is also the first character, so it is kept and the result is "/".
            char* slash = strrchr(next, '/');
            if (slash == next) slash[1] = '\0';
            else if (slash) *slash = '\0';
            ListFolder(dialog, next);
        } else {
            // An empty name is no existing folder, which makes ListFolder show the drives.
            ListFolder(dialog, "");
        }
        break;
    case BROWSER_ITEM_FOLDER:
        if (Path_Format(next, "%s/%s", folder, name)) ListFolder(dialog, next);
        break;
    case BROWSER_ITEM_WAV:
    case BROWSER_ITEM_DVVOICE:
    case BROWSER_ITEM_DVNOISE:
        Accept(dialog);
        break;
    default:
        break;
    }
}

static intptr_t BrowserProc(Window* dialog, unsigned message, uintptr_t wparam, intptr_t)
{
    switch (message) {
    case MSG_INITDIALOG:
        Window_Center(dialog);
        Language_TranslateDialog(dialog);
        // The unit is static and would otherwise carry values over from an earlier run of the
        // dialog.
        g_preview = UnitRecord{};
        g_serial = -1;
        Dialog_ListSetImages(dialog, g_variant->files, kItemImages, g_variant->image_count);
        Dialog_EnableItem(dialog, IDOK, false);
        if (g_variant->markers) {
            Dialog_SetCheck(dialog, BROWSER_RENAME_CHECK, MarkerFile_Exists("rename.trg"));
            Dialog_SetCheck(dialog, BROWSER_FOLD_CHECK, MarkerFile_Exists("fold.trg"));
        }
        ListFolder(dialog, g_request->path);
        return 1;
    case MSG_COMMAND:
        // The list's number depends on the variant, so it is tested here and cannot be a case
        // label below.
        if (static_cast<int>(LowWord(wparam)) == g_variant->files) {
            int index = Dialog_ListGetSelection(dialog, g_variant->files);
            if (HighWord(wparam) == NOTIFY_SELCHANGE) Select(dialog, index);
            else if (HighWord(wparam) == NOTIFY_ACTIVATE && index >= 0) Activate(dialog, index);
            return 1;
        }
        switch (LowWord(wparam)) {
        case IDOK:
            Accept(dialog);
            return 1;
        case IDCANCEL:
            StopPreview(dialog);
            Dialog_End(dialog, IDCANCEL);
            return 1;
        default:
            return 1;
        }
    case MSG_TIMER:
        if (wparam == PREVIEW_TIMER) {
            // The timer repeats until killed, and the release is wanted once. Passing false lets
            // the tail of PREVIEW_DURATION_MS sound, where StopPreview passes true to cut it;
            // g_serial is kept so that StopPreview can still end the tail.
            Window_KillTimer(dialog, PREVIEW_TIMER);
            OpSound_Stop(g_serial, false);
        }
        return 1;
    default:
        return 0;
    }
}

static int RunVariant(Window* owner, BrowserRequest* request, const BrowserVariant* variant)
{
    if (!request) return 0;
    // The path is used as a C string from here on, so it is ended within its array whatever the
    // caller left there.
    request->path[PATH_SIZE - 1] = '\0';
    g_request = request;
    g_variant = variant;
    intptr_t result = Dialog_Run(owner, variant->dialog, BrowserProc, 0);
    // Closed however it was: nothing of the preview may outlive the dialog.
    OpSound_Stop(g_serial, true);
    g_serial = -1;
    VoiceMaterial_Release(&g_preview.material);
    g_request = nullptr;
    return result == IDOK ? 1 : 0;
}

int BrowserDialog_Run(Window* owner, BrowserRequest* request)
{
    return RunVariant(owner, request, &kArrangeVariant);
}

int BrowserDialog_RunVoice(Window* owner, BrowserRequest* request)
{
    // StoreChecks, which sets or clears this bit, is not run for this variant, so a bit left from
    // an earlier request would come back as if "Rename" had been ticked.
    if (request) request->flags &= ~BROWSER_RENAME;
    return RunVariant(owner, request, &kVoiceVariant);
}
