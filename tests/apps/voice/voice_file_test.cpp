// .dvvoice files and the editor form: round trips of the starter voices, the save compaction,
// refused files that leave the voice being edited alone, and saves that fail without harm.
#include <signal.h>
#include <sys/resource.h>

#include <cstring>
#include <filesystem>
#include <functional>

#include "engine/io/data_stream.h"
#include "framework/paths.h"
#include "tests/apps/voice/voice_fixture.h"

namespace {

// A material the editor takes: A an overtone wave, B a coordinate wave, both with two attack
// points and a release; `change` spoils it before it is written.
void WriteMaterial(const std::string& path, const std::function<void(VoiceMaterial&)>& change = nullptr)
{
    VoiceMaterial m;
    // Differs from the key of a new unit, 0x4500, so a load that worked can be told from one that
    // did nothing.
    m.basic_key = 0x4800;
    ASSERT_TRUE(VoiceMaterial_SetVoiceCount(&m, 2));
    for (int v = 0; v < 2; v++) {
        Voice& voice = m.voices[v];
        voice.basic_key = 0x2D00;
        voice.volume = 48;
        voice.pan = 40 + v;
        voice.tuning = 1.0f;
        voice.play_flags = PLAY_LOOP | PLAY_SMOOTH;
        voice.content_flags = HAS_WAVE | HAS_ENVELOPE;
        voice.wave_type = v == 0 ? WAVE_OVERTONE : WAVE_COORD;
        voice.wave_point_count = 3;
        voice.wave_resolution = v == 0 ? 0 : 200;
        // Room for 40 points, more than the 3 in use, because some cases below raise the count to
        // 32. The trailing () zeroes them, which is what gives the coordinate wave its first point
        // {0, 0}.
        voice.wave_points.reset(new Point32[40]());
        if (v == 0) {
            // In an overtone wave x is the harmonic's number and y its level: here harmonics 1, 3
            // and 7.
            voice.wave_points[0] = {1, 128};
            voice.wave_points[1] = {3, -40};
            voice.wave_points[2] = {7, 12};
        } else {
            // In a coordinate wave x is a position below the resolution of 200, so 0 to 199 are
            // allowed.
            voice.wave_points[1] = {60, 100};
            voice.wave_points[2] = {140, -100};
        }
        voice.env_rate = 100;
        voice.env_attack_count = 2;
        voice.env_sustain_count = 0;
        voice.env_release_count = 1;
        // The points lie in one array in the order attack, sustain, release: two attack points, no
        // sustain, then the release at index 2. Twelve slots leave room for the case with 9 attack
        // points and its release.
        voice.env_points.reset(new Point32[12]());
        voice.env_points[0] = {2, 128};
        voice.env_points[1] = {40, 90};
        voice.env_points[2] = {30, 0};
    }
    // Runs on a complete, valid material, so that each case spoils one thing and is refused for
    // that alone.
    if (change) change(m);
    FILE* file = fopen(path.c_str(), "wb");
    ASSERT_NE(file, nullptr);
    // EXPECT and not ASSERT: the function must go on to close the file when the write fails.
    EXPECT_TRUE(VoiceMaterial_Write(file, &m, nullptr));
    fclose(file);
}

bool ReadMaterial(const std::string& path, VoiceMaterial* m)
{
    DataStream stream;
    // The read is tried only if the open succeeded. The stream is closed either way.
    bool ok = DataStream_Open(path.c_str(), nullptr, &stream) && VoiceMaterial_Read(&stream, m, nullptr);
    DataStream_Close(&stream);
    return ok;
}

std::string Bytes(const std::string& path)
{
    // A file that cannot be opened gives an empty string, not an error, so callers that depend on
    // the contents check for that themselves.
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace

TEST_F(VoiceTest, EveryStarterVoiceLoadsAndSavesBackToTheSameEditorState)
{
    Start();
    int count = 0;
    // The folder is read in no particular order, so each round sets up its own starting state and
    // does not count on the file before it.
    for (const auto& entry : std::filesystem::directory_iterator(std::string(DORVAK_DEMO_DIR) + "/my_material")) {
        if (entry.path().extension() != ".dvvoice") continue;
        const std::string name = entry.path().filename().string();
        count++;
        VoiceEdit_GetVoice(1)->volume = 0;  // a one-voice file leaves B's volume as it was
        ASSERT_TRUE(VoiceFile_Load(entry.path().c_str())) << name;
        const std::vector<int32_t> loaded = EditorState();
        const std::string saved = files.File(name);
        ASSERT_TRUE(VoiceFile_Write(saved.c_str())) << name;
        EXPECT_EQ(EditorState(), loaded) << name << ": saving changes nothing";
        // The starter files are already compact: the editor writes them as they were.
        EXPECT_EQ(Bytes(saved), Bytes(entry.path().string())) << name;
        // Both voices are reset between saving and loading, so the comparison cannot pass on
        // values left over from the first load. The defaults leave B's volume alone, which is why
        // it is set to 0 separately.
        for (int v = 0; v < 2; v++) VoiceEdit_SetDefault(VoiceEdit_GetVoice(v), v);
        VoiceEdit_GetVoice(1)->volume = 0;
        ASSERT_TRUE(VoiceFile_Load(saved.c_str())) << name;
        EXPECT_EQ(EditorState(), loaded) << name;
    }
    // Without this the test would pass on an empty folder, having compared nothing.
    EXPECT_GE(count, 8);
}

TEST_F(VoiceTest, SavingCompactsHarmonicsAndEnvelopeAndLeavesASilentVoiceBOut)
{
    Start();
    Voice* a = VoiceEdit_GetVoice(0);
    // Slot i stands for harmonic i + 1, and level 0 means the harmonic is absent. Only slots 0 and
    // 4, harmonics 1 and 5, get a level below.
    for (int i = 0; i < VOICE_WAVE_SLOTS; i++) a->wave_points[i] = {i + 1, 0};
    a->wave_type = WAVE_OVERTONE;
    a->wave_point_count = VOICE_WAVE_SLOTS;
    a->wave_points[0].y = 100;
    a->wave_points[4].y = -60;
    for (int i = 0; i < VOICE_ENVELOPE_SLOTS; i++) a->env_points[i] = {0, 0};
    // Slot 1 is left empty between two used attack slots, to see that saving closes the gap. The
    // first point has time 0 but a level, so it must be kept.
    a->env_points[0] = {0, 128};
    a->env_points[2] = {30, 64};
    a->env_points[VOICE_RELEASE_SLOT] = {50, 0};
    // A precondition: with B audible the file would hold two voices and the count below would be
    // wrong.
    ASSERT_EQ(VoiceEdit_GetVoice(1)->volume, 0);
    const std::vector<int32_t> before = EditorState();
    const std::string path = files.File("compact.dvvoice");
    ASSERT_TRUE(VoiceFile_Write(path.c_str()));
    // The compaction must happen in what is written, not in the voice being edited, or the user's
    // slots would move on each save.
    EXPECT_EQ(EditorState(), before);

    VoiceMaterial m;
    ASSERT_TRUE(ReadMaterial(path, &m));
    ASSERT_EQ(m.voice_count, 1);
    const Voice& w = m.voices[0];
    // 31 slots shrink to the two with a level, and each keeps its harmonic number in x: slot 4 is
    // written as {5, -60}.
    ASSERT_EQ(w.wave_point_count, 2);
    EXPECT_EQ((std::vector<int>{w.wave_points[0].x, w.wave_points[0].y, w.wave_points[1].x, w.wave_points[1].y}),
              (std::vector<int>{1, 100, 5, -60}));
    ASSERT_EQ(w.env_attack_count, 2);
    EXPECT_EQ(w.env_release_count, 1);
    // The attack points from slots 0 and 2 are now next to each other, and the release follows
    // directly at index 2, as there is no sustain point.
    EXPECT_EQ((std::vector<int>{w.env_points[0].x, w.env_points[0].y, w.env_points[1].x, w.env_points[1].y,
                                w.env_points[2].x, w.env_points[2].y}),
              (std::vector<int>{0, 128, 30, 64, 50, 0}));

    // Back in the editor: 31 harmonics with only those two, the attack points from slot 0, and B
    // at its defaults.
    VoiceEdit_GetVoice(1)->volume = 32;
    ASSERT_TRUE(VoiceFile_Load(path.c_str()));
    a = VoiceEdit_GetVoice(0);
    EXPECT_EQ(a->wave_point_count, VOICE_WAVE_SLOTS);
    for (int i = 0; i < VOICE_WAVE_SLOTS; i++) {
        EXPECT_EQ(a->wave_points[i].x, i + 1);
        EXPECT_EQ(a->wave_points[i].y, i == 0 ? 100 : i == 4 ? -60 : 0) << i;
    }
    // The gap closed on saving is not restored: the point that was in slot 2 comes back in slot 1,
    // and slot 2 is empty. The release returns to its own fixed slot.
    EXPECT_EQ(a->env_points[1].x, 30);
    EXPECT_EQ(a->env_points[2].x, 0);
    EXPECT_EQ(a->env_points[VOICE_RELEASE_SLOT].x, 50);
    // A voice built from nothing but the defaults. Its arrays are allocated at the editor's full
    // slot counts first, and the volume is set by hand to the 32 that B had before the load.
    Voice expected_b;
    expected_b.wave_points.reset(new Point32[VOICE_WAVE_SLOTS]());
    expected_b.env_points.reset(new Point32[VOICE_ENVELOPE_SLOTS]());
    expected_b.volume = 32;
    VoiceEdit_SetDefault(&expected_b, 1);
    EXPECT_TRUE(StateOf(VoiceEdit_GetVoice(1)) == StateOf(&expected_b));
}

TEST_F(VoiceTest, RefusedFilesLeaveTheVoiceBeingEditedAsItWas)
{
    Start();
    const std::string good = files.File("good.dvvoice");
    WriteMaterial(good);
    TestHook_Drop(window, {good});
    ASSERT_EQ(Title(), "dorvak Voice [good.dvvoice]");
    EXPECT_EQ(VoiceEdit_GetUnit()->material.basic_key, 0x4800);
    // The file holds this as its second point, {3, -40}. The editor puts harmonic n in slot n - 1,
    // so it is found in slot 2.
    EXPECT_EQ(VoiceEdit_GetVoice(0)->wave_points[2].y, -40);  // harmonic 3
    const std::vector<int32_t> before = EditorState();
    ASSERT_TRUE(shown.empty());

    struct Case {
        const char* name;
        std::function<void(VoiceMaterial&)> change;
    };
    const Case cases[] = {
        {"three voices", [](VoiceMaterial& m) {
             // The voice is copied out before the count changes, so the source does not depend on
             // what resizing does to the array. All three voices are then valid coordinate waves,
             // and their number is the only thing to refuse.
             Voice second;
             ASSERT_TRUE(Voice_Copy(&second, &m.voices[1]));
             ASSERT_TRUE(VoiceMaterial_SetVoiceCount(&m, 3));
             for (int v = 0; v < 3; v++) ASSERT_TRUE(Voice_Copy(&m.voices[v], &second));
         }},
        {"32 harmonics", [](VoiceMaterial& m) {
             m.voices[0].wave_point_count = 32;
             // The numbers run from 1 to 31 and then 1 again, all within range, so only the count
             // of 32 is too much for the editor's 31 slots.
             for (int i = 0; i < 32; i++) m.voices[0].wave_points[i] = {i % 31 + 1, 1};
         }},
        {"harmonic 32", [](VoiceMaterial& m) { m.voices[0].wave_points[1].x = 32; }},
        {"17 points", [](VoiceMaterial& m) {
             m.voices[1].wave_point_count = 17;
             // x runs from 0 to 160, inside the resolution of 200. Only the number of points is
             // wrong.
             for (int i = 0; i < 17; i++) m.voices[1].wave_points[i] = {i * 10, 0};
         }},
        {"point beyond the resolution", [](VoiceMaterial& m) { m.voices[1].wave_points[2].x = 200; }},
        {"noise voice", [](VoiceMaterial& m) { m.voices[1].wave_type = WAVE_NOISE; }},
        {"envelope rate 50", [](VoiceMaterial& m) { m.voices[1].env_rate = 50; }},
        {"9 attack points", [](VoiceMaterial& m) { m.voices[0].env_attack_count = 9; }},
        {"sustain point", [](VoiceMaterial& m) {
             // One attack point becomes a sustain point, so the total stays at three and the
             // points themselves remain valid.
             m.voices[0].env_attack_count = 1;
             m.voices[0].env_sustain_count = 1;
         }},
    };
    for (const Case& c : cases) {
        const std::string path = files.File(std::string(c.name) + ".dvvoice");
        WriteMaterial(path, c.change);
        shown.clear();
        TestHook_Drop(window, {path});
        // The message, and under it why (the reader's reason, or that this editor cannot show it).
        ASSERT_EQ(shown.size(), 1u) << c.name;
        EXPECT_EQ(shown[0].text.rfind("Inport *.dvvoice\n", 0), 0u) << shown[0].text;
        EXPECT_GT(shown[0].text.size(), strlen("Inport *.dvvoice\n")) << c.name;
        EXPECT_EQ(shown[0].caption, "error");
        // The state, the title and the path are checked apart, because a load could fail after
        // having replaced only some of them.
        EXPECT_EQ(EditorState(), before) << c.name;
        EXPECT_EQ(Title(), "dorvak Voice [good.dvvoice]") << c.name;
        EXPECT_EQ(std::string(VoiceFile_GetPath()), good) << c.name;
    }
    // Damaged: cut short; newer: a version from the future.
    std::string bytes = Bytes(good);
    files.Write("short.dvvoice", bytes.substr(0, bytes.size() / 2));
    std::string newer = bytes;
    const int32_t version = VOICE_VERSION;
    // The version is found by its four bytes in this machine's byte order, and the first match is
    // replaced. The new value has the same size, so everything after it stays where it was.
    size_t at = newer.find(std::string(reinterpret_cast<const char*>(&version), 4));
    ASSERT_NE(at, std::string::npos);
    const int32_t future = VOICE_VERSION + 1;
    newer.replace(at, 4, std::string(reinterpret_cast<const char*>(&future), 4));
    files.Write("newer.dvvoice", newer);
    // Each says why under the message.
    const struct {
        const char* name;
        const char* reason;
    } refused[] = {{"short.dvvoice", "the file ends early"},
                   {"newer.dvvoice", "it holds values only a newer version knows"},
                   {"missing.dvvoice", "No such file or directory"}};
    for (const auto& [name, reason] : refused) {
        shown.clear();
        TestHook_Drop(window, {files.File(name)});
        EXPECT_EQ(shown, (std::vector<Shown>{{std::string("Inport *.dvvoice\n") + reason, "error"}})) << name;
        EXPECT_EQ(EditorState(), before) << name;
    }
}

TEST_F(VoiceTest, SaveWritesTheFileAndRemembersItsFolder)
{
    Start();
    std::vector<std::string> proposed;
    // Stands in for the file box. `path` comes in with the proposed name and goes out with the
    // chosen one, so the proposal is recorded before it is overwritten. Returning true means that
    // the user picked a file.
    TestHook_SetFileBoxHandler([&](const FileBoxRequest* request) {
        proposed.push_back(std::string(request->title) + " " + request->path + " " + request->default_extension);
        snprintf(request->path, request->size, "%s", files.File("mine.dvvoice").c_str());
        return true;
    });
    Command(CMD_SAVE);
    ASSERT_EQ(proposed.size(), 1u);
    EXPECT_EQ(proposed[0], "Export *.dvvoice " + module.path() + "/voice dvvoice");
    EXPECT_EQ(Title(), "dorvak Voice [mine.dvvoice]");
    ASSERT_TRUE(files.Exists("mine.dvvoice"));
    Command(CMD_SAVE);  // a current file: no dialog
    EXPECT_EQ(proposed.size(), 1u);
    Command(CMD_SAVE_AS);  // always asks, proposing "voice" in the remembered folder
    ASSERT_EQ(proposed.size(), 2u);
    EXPECT_EQ(proposed[1], "Export *.dvvoice " + files.path() + "/voice dvvoice");
    EXPECT_TRUE(shown.empty());
    VoiceMaterial m;
    ASSERT_TRUE(ReadMaterial(files.File("mine.dvvoice"), &m));
    EXPECT_EQ(m.voice_count, 1);  // voice B is silent at start
    EXPECT_EQ(m.basic_key, VOICE_UNIT_KEY);
}

TEST_F(VoiceTest, AFailedSaveKeepsTheOldFileAndSaysWhy)
{
    Start();
    const std::string path = files.File("kept.dvvoice");
    TestHook_SetFileBoxHandler([&](const FileBoxRequest* request) {
        snprintf(request->path, request->size, "%s", path.c_str());
        return true;
    });
    Command(CMD_SAVE);
    // The bytes of the first, successful save, which the failing one must leave in place.
    const std::string old_bytes = Bytes(path);
    ASSERT_FALSE(old_bytes.empty());

    // A disk that takes no more than 16 bytes per file.
    VoiceEdit_GetVoice(0)->volume = 20;
    // Only the soft limit is lowered. The hard limit is copied from the current one, since a
    // process without privileges could not raise it again afterwards.
    struct rlimit limit{}, small{16, 16};
    getrlimit(RLIMIT_FSIZE, &limit);
    // By default SIGXFSZ ends the process when a write passes the limit. Ignored, it lets the
    // write fail with "File too large", the error the editor has to report.
    sighandler_t previous = signal(SIGXFSZ, SIG_IGN);
    small.rlim_max = limit.rlim_max;
    setrlimit(RLIMIT_FSIZE, &small);
    Command(CMD_SAVE);
    // The limit applies to the whole process, so it is lifted before any check can write a report
    // of its own.
    setrlimit(RLIMIT_FSIZE, &limit);
    signal(SIGXFSZ, previous);
    EXPECT_EQ(Bytes(path), old_bytes);
    EXPECT_EQ(shown, (std::vector<Shown>{{"Export *.dvvoice\nFile too large", "error"}}));
    std::vector<std::string> left;
    for (const auto& entry : std::filesystem::directory_iterator(files.path())) left.push_back(entry.path().filename());
    EXPECT_EQ(left, (std::vector<std::string>{"kept.dvvoice"}));  // no temporary file stays

    shown.clear();
    TestHook_SetFileBoxHandler([&](const FileBoxRequest* request) {
        snprintf(request->path, request->size, "%s", files.File("no/such/folder/x.dvvoice").c_str());
        return true;
    });
    Command(CMD_SAVE_AS);
    EXPECT_EQ(shown, (std::vector<Shown>{{"Export *.dvvoice\nNo such file or directory", "error"}}));
    // The voice's file stays the one it was, with its changes still unsaved.
    EXPECT_EQ(Title(), "dorvak Voice [kept.dvvoice]*");
}

TEST_F(VoiceTest, LoadCommandBrowsesVoicesFromTheStarterFolder)
{
    std::filesystem::create_directory(module.File("my_material"));
    std::filesystem::copy_file(Demo("lead.dvvoice"), module.File("my_material/lead.dvvoice"));
    // Two files of other kinds, which the voice browser must leave out of its list.
    module.Write("my_material/drum.dvnoise", "");
    module.Write("my_material/a.wav", "");
    Start();
    std::vector<std::string> listed;
    std::string title, folder;
    dialog_handler = [&](Window* dialog, const char* name) {
        ASSERT_STREQ(name, "DLG_HEARSELECT");
        char text[PATH_SIZE];
        Dialog_GetItemText(dialog, 1083, text, sizeof(text));
        title = text;
        Dialog_GetItemText(dialog, 1085, text, sizeof(text));
        folder = text;
        // Stays -1 if the voice is not listed; the checks after the command then fail.
        int lead = -1;
        for (int i = 0; i < Dialog_ListGetCount(dialog, 1084); i++) {
            Dialog_ListGetText(dialog, 1084, i, text, sizeof(text));
            listed.push_back(text);
            if (std::string(text) == "lead.dvvoice") lead = i;
        }
        TestHook_Select(dialog, 1084, lead);
        TestHook_Click(dialog, IDOK);
    };
    Command(CMD_LOAD);
    EXPECT_EQ(title, "== Select File ==");
    EXPECT_EQ(folder, module.File("my_material"));
    EXPECT_EQ(listed, (std::vector<std::string>{"..", "lead.dvvoice"}));
    EXPECT_EQ(Title(), "dorvak Voice [lead.dvvoice]");
    // The title shows only the name; the wave type, which differs from the default coordinate
    // wave, shows that the voice itself was loaded.
    EXPECT_EQ(VoiceEdit_GetVoice(0)->wave_type, WAVE_OVERTONE);
    EXPECT_FALSE(module.Exists("rename.trg"));
    EXPECT_TRUE(shown.empty());
}
