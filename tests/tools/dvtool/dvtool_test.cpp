// dvtool end to end: the tests write songs and materials with the engine's own writers, run the
// built program on them as a user would, and check its files, its output and its exit status.

#include "engine/files/song_file.h"
#include "engine/materials/owned_array.h"
#include "engine/materials/pcm.h"
#include "engine/materials/voice.h"
#include "engine/materials/wav.h"
#include "engine/song/delay.h"
#include "engine/song/master.h"
#include "engine/song/song.h"
#include "engine/song/unit.h"
#include "tests/engine/io/io_test_util.h"
#include "tests/engine/test_voice.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <string>
#include <vector>

// The environment of this process, which Run copies for the child with the sanitizer options
// replaced.
extern char** environ;

namespace {

// Reads a little-endian number, so 4 bytes from `at` on must exist. The top byte is widened to
// unsigned first: as a plain int, a value of 0x80 or more shifted by 24 would reach the sign bit.
uint32_t U32(const Bytes& b, size_t at) { return b[at] | b[at + 1] << 8 | b[at + 2] << 16 | uint32_t{b[at + 3]} << 24; }
uint32_t U16(const Bytes& b, size_t at) { return b[at] | b[at + 1] << 8; }
// Copies by length and not up to a zero byte, so chunk sizes with zeros in them can be compared as
// text.
std::string Text(const Bytes& b, size_t at, size_t length) { return std::string(b.begin() + at, b.begin() + at + length); }

// A sanitizer report in the child exits with this status, so that it never passes for an
// ordinary failure.
constexpr int SANITIZER_EXIT = 86;

// What one run of the program left behind. Exit statuses end at 255, so 1000 + signal cannot be
// mistaken for one: an abort, signal 6, gives 1006.
struct RunResult {
    // Stays -1 when the child could not be started or waited for.
    int status = -1;  // exit status, or 1000 + signal number
    std::string out;
    std::string err;
};

// Parses JSON into "path = scalar" pairs ("units.0.name" -> "\"lead\""); false on any syntax
// error or trailing bytes, so that it doubles as the validity check.
class JsonFlat {
public:
    // Reads one value from the start of the text and then allows only white space. The old results
    // are cleared first, so an object can be used again; after a failure, values may hold what was
    // read up to the error.
    bool Parse(const std::string& text)
    {
        s_ = text;
        i_ = 0;
        values.clear();
        if (!Value("")) return false;
        Space();
        return i_ == s_.size();
    }
    // Scalars are kept as they were written: strings with their quotes and escapes, numbers with
    // their digits, so "4.000" and "4" differ. An empty object or array leaves no entry.
    std::map<std::string, std::string> values;

private:
    void Space()
    {
        while (i_ < s_.size() && std::strchr(" \t\r\n", s_[i_])) i_++;
    }
    // Expects i_ on the opening quote and leaves it just after the closing one. The result
    // includes both quotes, and escapes are checked but not decoded.
    bool String(std::string* out)
    {
        if (s_[i_] != '"') return false;
        size_t start = i_++;
        while (i_ < s_.size() && s_[i_] != '"') {
            // JSON wants control characters escaped. Without the cast, bytes from 0x80 up could be
            // negative where char is signed and would be refused here as well.
            if (static_cast<unsigned char>(s_[i_]) < 0x20) return false;
            // This steps onto the character after the backslash and the i_++ below steps over it,
            // so an escaped quote does not end the string.
            if (s_[i_] == '\\') {
                if (++i_ >= s_.size() || !std::strchr("\"\\/bfnrtu", s_[i_])) return false;
                if (s_[i_] == 'u') {
                    // Four hex digits must follow the u. The loop stops on the last one, which the
                    // i_++ below then passes.
                    for (int k = 0; k < 4; k++) {
                        if (++i_ >= s_.size() || !std::isxdigit(static_cast<unsigned char>(s_[i_]))) return false;
                    }
                }
            }
            i_++;
        }
        if (i_ >= s_.size()) return false;
        *out = s_.substr(start, ++i_ - start);
        return true;
    }
    // Reads one value of any kind at i_ and calls itself for the members of objects and arrays,
    // adding a key or an index to the path as it goes down. Only scalars are stored, so
    // {"units":[{"name":"a"}]} gives the single entry units.0.name.
    bool Value(const std::string& path)
    {
        Space();
        if (i_ >= s_.size()) return false;
        char c = s_[i_];
        if (c == '{' || c == '[') {
            char close = c == '{' ? '}' : ']';
            i_++;
            Space();
            // An empty container has to be accepted here, because the loop below expects at least
            // one member.
            if (i_ < s_.size() && s_[i_] == close) return ++i_, true;
            for (int index = 0;; index++) {
                // For an array the position serves as the key; for an object it is replaced by the
                // member's name without its quotes.
                std::string key = std::to_string(index);
                if (c == '{') {
                    Space();
                    if (i_ >= s_.size() || !String(&key)) return false;
                    key = key.substr(1, key.size() - 2);
                    Space();
                    if (i_ >= s_.size() || s_[i_++] != ':') return false;
                }
                // The outermost value has an empty path, so its members get no leading dot.
                if (!Value(path.empty() ? key : path + "." + key)) return false;
                Space();
                if (i_ >= s_.size()) return false;
                if (s_[i_] == close) return ++i_, true;
                // After a comma the loop needs another member, so a trailing comma is refused: the
                // closing bracket is neither a name nor a scalar.
                if (s_[i_++] != ',') return false;
            }
        }
        std::string scalar;
        if (c == '"') {
            if (!String(&scalar)) return false;
        } else {
            size_t start = i_;
            while (i_ < s_.size() && (std::isalnum(static_cast<unsigned char>(s_[i_])) || std::strchr("+-.", s_[i_]))) i_++;
            scalar = s_.substr(start, i_ - start);
            bool number = !scalar.empty() && (std::isdigit(static_cast<unsigned char>(scalar[0])) || scalar[0] == '-');
            // A word that does not begin like a number must be one of the three JSON literals, so
            // nan or inf in the output fails the parse.
            if (!number && scalar != "true" && scalar != "false" && scalar != "null") return false;
        }
        values[path] = scalar;
        return true;
    }
    std::string s_;
    size_t i_ = 0;
};

// How a run is set up beyond its arguments: a limit on the size of the files it writes (a write
// beyond it fails as on a full disk), and a file in place of standard output.
struct RunSetup {
    // In bytes; a negative value sets no limit. It holds for every file the child writes, standard
    // error included, so it must leave room for the message.
    long file_limit = -1;
    // Empty means run.out in the test's folder. RunResult::out is read from run.out in either
    // case, so a test that names a file here should not look at it.
    std::string stdout_file;
};

// Runs the program with fork and execve instead of a shell, so arguments need no quoting, signals
// can be told from exit statuses, and limits can be set for the child alone. The tests write their
// inputs with the engine's song tables in this process.
class DvtoolTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(Song_Create());
        dir_ = ::testing::TempDir() + "/dvtool-" + ::testing::UnitTest::GetInstance()->current_test_info()->name();
        // The folder is named after the test and survives it, so files from an earlier run are
        // removed first.
        std::filesystem::remove_all(dir_);
        std::filesystem::create_directories(dir_);
    }
    void TearDown() override { Song_Release(); }

    std::string Path(const std::string& name) const { return dir_ + "/" + name; }

    RunResult Run(const std::vector<std::string>& args, const RunSetup& setup = RunSetup())
    {
        std::string out_path = Path("run.out"), err_path = Path("run.err");
        std::vector<std::string> env_text;
        // The caller's own sanitizer options are left out, so that the two lines added below are
        // the only ones and their exit status is sure to count.
        for (char** e = environ; *e; e++) {
            if (std::strncmp(*e, "ASAN_OPTIONS=", 13) != 0 && std::strncmp(*e, "UBSAN_OPTIONS=", 14) != 0)
                env_text.push_back(*e);
        }
        env_text.push_back("ASAN_OPTIONS=detect_leaks=1:exitcode=" + std::to_string(SANITIZER_EXIT));
        env_text.push_back("UBSAN_OPTIONS=print_stacktrace=1:exitcode=" + std::to_string(SANITIZER_EXIT));
        std::vector<char*> env, argv;
        // The pointers are taken only once env_text is complete: adding a string can move the
        // others and leave the pointers dangling.
        for (std::string& e : env_text) env.push_back(e.data());
        env.push_back(nullptr);
        std::string program = DVTOOL_PATH;
        argv.push_back(program.data());
        // execve wants char pointers that are not const, so the arguments are copied. The copies
        // must live until the call.
        std::vector<std::string> copies = args;
        for (std::string& a : copies) argv.push_back(a.data());
        argv.push_back(nullptr);

        // Everything that allocates is done before the fork, so the child only makes system calls
        // until execve.
        pid_t pid = fork();
        if (pid == 0) {
            // Standard input is empty, so a program that tried to read it would get end of file
            // instead of waiting.
            int in = open("/dev/null", O_RDONLY);
            const std::string& out_file = setup.stdout_file.empty() ? out_path : setup.stdout_file;
            int out = open(out_file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
            int err = open(err_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
            // _exit leaves without running this process's exit handlers or flushing its buffers a
            // second time. Status 127 is one that no test expects, so a failed setup shows up as a
            // failure.
            if (in < 0 || out < 0 || err < 0) _exit(127);
            dup2(in, 0);
            dup2(out, 1);
            dup2(err, 2);
            if (setup.file_limit >= 0) {
                // Past the limit the system sends SIGXFSZ, which would kill the child. Ignored, it
                // lets the write fail with an error code instead, and an ignored signal stays
                // ignored across execve.
                signal(SIGXFSZ, SIG_IGN);
                rlimit limit = {static_cast<rlim_t>(setup.file_limit), static_cast<rlim_t>(setup.file_limit)};
                setrlimit(RLIMIT_FSIZE, &limit);
            }
            // Relative names, "-" among them, land in the test's folder.
            if (chdir(dir_.c_str()) != 0) _exit(127);
            // The folder has changed by now, so DVTOOL_PATH must be absolute to be found. execve
            // returns only when it fails.
            execve(argv[0], argv.data(), env.data());
            _exit(127);
        }
        RunResult result;
        int wstatus = 0;
        // Waiting for the child also makes sure that its output files are complete before they are
        // read below.
        if (pid < 0 || waitpid(pid, &wstatus, 0) != pid) return result;
        result.status = WIFEXITED(wstatus) ? WEXITSTATUS(wstatus) : 1000 + WTERMSIG(wstatus);
        Bytes out = ReadFile(out_path), err = ReadFile(err_path);
        result.out.assign(out.begin(), out.end());
        result.err.assign(err.begin(), err.end());
        return result;
    }

    // A failure the user is told about: status `expected`, one message line naming dvtool, and
    // no crash or sanitizer report.
    static void ExpectRefused(const RunResult& r, int expected, const std::string& what)
    {
        // The tests pass 1 for a command that failed and 2 for a wrong command line. A sanitizer
        // exit, 86, matches neither.
        EXPECT_EQ(r.status, expected) << what << "\n" << r.err;
        EXPECT_EQ(r.err.rfind("dvtool", 0), 0u) << what << "\n" << r.err;
        // The undefined behaviour sanitizer can report an error and let the program go on, so the
        // text is searched as well as the status.
        EXPECT_EQ(r.err.find("runtime error"), std::string::npos) << what;
        EXPECT_EQ(r.err.find("Sanitizer"), std::string::npos) << what;
    }

    static void FillVoice(Voice* v)
    {
        // The info test expects these values back: basic key 0x4500, volume 100, two overtones and
        // three envelope points. A change here needs the same change there.
        TestVoice_Init(v, 0x4500, 100, 40, PLAY_LOOP | PLAY_SMOOTH);
        TestVoice_SetOvertone(v, {{1, 128}, {3, 40}});
        TestVoice_SetEnvelope(v, 44100, {{0, 0}, {441, 128}, {4410, 0}});
    }

    static void FillNoise(NoiseDesign* d)
    {
        // 11025 samples at 44100 Hz are the 0.250 seconds that the info test expects.
        d->length_44k = 11025;
        d->unit_count = 1;
        d->units = OwnedArray_New<NoiseUnit>(1);
        NoiseUnit& u = d->units[0];
        u.enabled = 1;
        // The count must match the array allocated on the next line, as unit_count does above.
        u.env_count = 2;
        u.env_points = OwnedArray_New<Point32>(2);
        u.env_points[0] = {10, 100};
        u.env_points[1] = {240, 0};
        u.tone_osc = {SHAPE_SINE, 220.0f, 80.0f, 0.0f, 0};
        u.pitch_osc = {SHAPE_RANDOM, 30.0f, 10.0f, 0.0f, 0};
    }

    // A unit with one zeroed voice, at key 0x4500; null when it cannot be added.
    static UnitRecord* AddUnit(int32_t kind, int32_t group, const char* name)
    {
        if (!Unit_AddEmpty(kind, group)) return nullptr;
        // A new unit goes to the end of the list, so the last index is the one just added.
        UnitRecord* unit = Unit_Get(Units_Count() - 1);
        // The copy has no length check, so a name must fit into the unit's field with its closing
        // zero.
        std::strcpy(unit->name, name);
        unit->correct = 1.0f;
        unit->material.basic_key = 0x4500;
        // If the voice cannot be made, the caller gets null but the unit stays in the song.
        return Unit_SetVoiceCount(unit, 1) ? unit : nullptr;
    }

    // The song every render and info test uses: a voice, a noise and a PCM unit over two
    // measures at 120 bpm with velocity, pan, a glide and a delay, repeat measure 1.
    void MakeSong()
    {
        // Four beats of 480 clocks make a measure of 1920 clocks. At 120 bpm it lasts two seconds,
        // so the two measures set at the end last four.
        Master_Set(4, 120.0f, 480);
        ASSERT_TRUE(Song_SetName("tiny"));
        // A line break, quotes, an escape character and a byte that is not valid UTF-8, so that
        // the info test can check how each one is shown.
        ASSERT_TRUE(Song_SetComment("line one\n\"two\" \x1b[2J\xff"));
        ASSERT_TRUE(Delay_Add(DELAYSCALE_BEAT, 2.0f, 30.0f, 0));

        UnitRecord* voice = AddUnit(MATERIAL_VOICE, 0, "lead");
        ASSERT_TRUE(voice);
        FillVoice(&voice->material.voices[0]);
        Unit_AddEvent(voice, EVENTKIND_ON, 0, 900);
        Unit_AddEvent(voice, EVENTKIND_ON, 960, 900);
        Unit_AddEvent(voice, EVENTKIND_KEY, 960, 0x6300);
        Unit_AddEvent(voice, EVENTKIND_PORTAMENTO, 960, 240);
        Unit_AddEvent(voice, EVENTKIND_VELOCITY, 0, 120);

        UnitRecord* noise = AddUnit(MATERIAL_NOISE, 1, "drum");
        ASSERT_TRUE(noise);
        // The voice is set up as a noise voice first, and only then is its design filled in.
        Voice_InitNoise(&noise->material.voices[0]);
        FillNoise(&noise->material.voices[0].noise);
        // 3840 / 480 gives eight notes, the count that the info test looks for.
        for (int32_t clock = 0; clock < 3840; clock += 480) Unit_AddEvent(noise, EVENTKIND_ON, clock, 240);
        Unit_AddEvent(noise, EVENTKIND_PAN, 0, 100);

        // The empty name is intended: it gives the song one unit without a name.
        UnitRecord* pcm = AddUnit(MATERIAL_PCM, 0, "");
        ASSERT_TRUE(pcm);
        Voice* v = &pcm->material.voices[0];
        Voice_InitPcm(v);
        MakePcm(&v->pcm);
        // Clock 1920 is the start of the second measure, so this unit sounds only there.
        Unit_AddEvent(pcm, EVENTKIND_ON, 1920, 480);
        Unit_AddEvent(pcm, EVENTKIND_VOLUME, 1920, 90);

        Master_SetMeasNum(2);
        Master_SetRepeatMeas(1);
    }

    static void MakePcm(PcmData* pcm)
    {
        // One channel, 16 bits: 2205 frames at 22050 Hz last 0.100 seconds, as the info test
        // expects.
        ASSERT_TRUE(Pcm_Create(pcm, 1, 22050, 16, 2205));
        for (int32_t i = 0; i < 2205; i++) {
            // A sawtooth that climbs from -25000 to 24000 in steps of 1000 and starts over every
            // 50 frames, which is 441 Hz. It stays within 16 bits.
            int16_t s = static_cast<int16_t>((i % 50) * 1000 - 25000);
            // The data is addressed in bytes, two for each frame, so the sample is copied in with
            // memcpy.
            std::memcpy(&pcm->data[2 * i], &s, 2);
        }
    }

    // The project, its tune, and one file of each material kind.
    void WriteAllKinds()
    {
        // The units stand in the order voice, noise, PCM, and the indexes 0, 1 and 2 below rely on
        // it. A failed ASSERT in MakeSong leaves only that function, not this one.
        MakeSong();
        ASSERT_TRUE(SongFile_Save(Path("song.dvarp").c_str(), false));
        // The last argument chooses the tune form; the project form above passes false.
        ASSERT_TRUE(SongFile_Save(Path("song.dvtune").c_str(), true));
        FILE* f = std::fopen(Path("lead.dvvoice").c_str(), "wb");
        ASSERT_TRUE(f);
        EXPECT_TRUE(VoiceMaterial_Write(f, &Unit_Get(0)->material, nullptr));
        std::fclose(f);
        f = std::fopen(Path("drum.dvnoise").c_str(), "wb");
        ASSERT_TRUE(f);
        EXPECT_TRUE(Noise_Write(f, nullptr, &Unit_Get(1)->material.voices[0].noise));
        std::fclose(f);
        ASSERT_TRUE(Pcm_WriteWav(Path("hit.wav").c_str(), &Unit_Get(2)->material.voices[0].pcm, "hit"));
    }

    std::string dir_;
};

TEST_F(DvtoolTest, RenderWritesTheBuildHeaderAndEveryFrame)
{
    WriteAllKinds();
    struct Case {
        std::vector<std::string> options;
        uint32_t rate, bits, channels;
    } cases[] = {
        {{}, 44100, 16, 2},
        {{"--rate", "22050", "--bits", "8", "--channels", "1"}, 22050, 8, 1},
        {{"--rate=11025", "--quiet"}, 11025, 16, 2},
    };
    for (const Case& c : cases) {
        std::vector<std::string> args = {"render", Path("song.dvarp"), Path("out.wav")};
        args.insert(args.end(), c.options.begin(), c.options.end());
        RunResult r = Run(args);
        ASSERT_EQ(r.status, 0) << r.err;
        // Standard error goes to a file here, so even the cases without --quiet must write nothing
        // to it.
        EXPECT_EQ(r.err, "");  // no progress bar when standard error is not a terminal

        Bytes wav = ReadFile(Path("out.wav"));
        // Two measures of two seconds each: 176400 frames at 44100 Hz.
        uint32_t frames = 2 * 2 * c.rate;  // two measures of four beats at 120 bpm
        uint32_t data = frames * c.channels * c.bits / 8;
        // The header takes 84 bytes: 12 for RIFF and WAVE, 26 for the format chunk, 26 for LIST,
        // 12 for fact and 8 before the samples. The positions checked below follow from these
        // sizes.
        ASSERT_EQ(wav.size(), 84 + data);
        EXPECT_EQ(Text(wav, 0, 4), "RIFF");
        // The RIFF size leaves out the first 8 bytes of the file, so it is 84 - 8 = 76 more than
        // the samples.
        EXPECT_EQ(U32(wav, 4), data + 76);
        EXPECT_EQ(Text(wav, 8, 8), "WAVEfmt ");
        EXPECT_EQ(U32(wav, 16), 18u);
        EXPECT_EQ(U16(wav, 20), 1u);
        EXPECT_EQ(U16(wav, 22), c.channels);
        EXPECT_EQ(U32(wav, 24), c.rate);
        // Bytes per second: 44100 × 16 × 2 / 8 = 176400 for the first case.
        EXPECT_EQ(U32(wav, 28), c.rate * c.bits * c.channels / 8);
        EXPECT_EQ(U16(wav, 34), c.bits);
        // The length is given because the text holds zero bytes, which would end an ordinary
        // string literal. 0x12 is 18, the number of characters after the size.
        EXPECT_EQ(Text(wav, 38, 8 + 18), std::string("LIST\x12\0\0\0dorvakArrange_0300", 26));
        EXPECT_EQ(Text(wav, 64, 8), std::string("fact\4\0\0\0", 8));
        EXPECT_EQ(U32(wav, 72), frames);
        EXPECT_EQ(Text(wav, 76, 4), "data");
        EXPECT_EQ(U32(wav, 80), data);
        // Something sounds: the samples are not all silence.
        uint8_t silence = c.bits == 8 ? 128 : 0;
        size_t loud = 0;
        // Counts bytes, not samples. Silence is 128 in 8-bit WAV, which is unsigned, and 0 in
        // 16-bit WAV.
        for (size_t i = 84; i < wav.size(); i++) loud += wav[i] != silence;
        EXPECT_GT(loud, wav.size() / 10);
    }
}

TEST_F(DvtoolTest, RenderToStandardOutputGivesTheFileBytesEveryTime)
{
    WriteAllKinds();
    ASSERT_EQ(Run({"render", Path("song.dvarp"), Path("a.wav"), "--rate", "22050"}).status, 0);
    RunResult piped = Run({"render", Path("song.dvarp"), "-", "--rate", "22050"});
    ASSERT_EQ(piped.status, 0) << piped.err;
    Bytes file = ReadFile(Path("a.wav"));
    // The two must match byte for byte, so no message or progress text may get into standard
    // output, and the header must be right although a pipe or stream is not a named file.
    EXPECT_EQ(Bytes(piped.out.begin(), piped.out.end()), file);
    ASSERT_EQ(Run({"render", Path("song.dvarp"), Path("b.wav"), "--rate", "22050"}).status, 0);
    EXPECT_EQ(ReadFile(Path("b.wav")), file);

    // The tune form is told by its contents, whatever its name, and lasts as long.
    std::filesystem::copy_file(Path("song.dvtune"), Path("tune.dvarp"));
    ASSERT_EQ(Run({"render", Path("tune.dvarp"), Path("t.wav"), "--rate", "22050"}).status, 0);
    // Only the size is compared, which shows equal length but says nothing about equal samples.
    EXPECT_EQ(ReadFile(Path("t.wav")).size(), file.size());
}

TEST_F(DvtoolTest, InfoShowsEveryKindAsTextAndJson)
{
    WriteAllKinds();
    // One input for each kind, with a selection of values to look for. The JSON values are written
    // as they appear in the output, quotes and escapes included.
    struct Case {
        const char* file;
        const char* kind;
        std::map<std::string, std::string> json;  // path -> value in the JSON output
        std::vector<std::string> text;            // lines of the text output
    } cases[] = {
        {"song.dvarp", "project",
         {{"name", "\"tiny\""}, {"comment", "\"line one\\n\\\"two\\\" \\u001b[2J\\ufffd\""},
          {"timing.tempo", "120"}, {"timing.clocks_per_beat", "480"}, {"measures.repeat", "1"},
          {"measures.play_end", "2"}, {"length_seconds", "4.000"}, {"delays.0.scale", "\"beat\""},
          {"units.0.name", "\"lead\""}, {"units.0.material", "\"voice\""}, {"units.0.events.note", "2"},
          {"units.0.events.portamento", "1"}, {"units.1.material", "\"noise\""}, {"units.1.group", "1"},
          {"units.1.events.note", "8"}, {"units.2.material", "\"pcm\""}, {"units.2.voices", "1"}},
         {"name: tiny", "comment: line one\\x0A\"two\" \\x1B[2J\\xFF", "  clocks per beat: 480",
          "length seconds: 4.000", "    name: drum", "      note: 8"}},
        {"song.dvtune", "tune",
         {{"timing.clocks_per_beat", "24"}, {"units.0.name", "\"\""}, {"units.1.events.note", "8"},
          {"length_seconds", "4.000"}},
         {"  clocks per beat: 24"}},
        {"lead.dvvoice", "voice",
         {{"basic_key", "17664"}, {"voices.0.volume", "100"}, {"voices.0.tuning", "1"},
          {"voices.0.play_flags.0", "\"loop\""}, {"voices.0.play_flags.1", "\"smooth\""},
          {"voices.0.wave.type", "\"overtone\""}, {"voices.0.wave.points", "2"},
          {"voices.0.envelope.points.1.0", "441"}, {"voices.0.envelope.release_points", "1"}},
         {"basic key: 0x4500", "    play flags: loop smooth", "      points: (0, 0) (441, 128) (4410, 0)"}},
        {"drum.dvnoise", "noise",
         {{"length_44k", "11025"}, {"units.0.tone.shape", "\"sine\""}, {"units.0.tone.frequency", "220"},
          {"units.0.pitch.shape", "\"random\""}, {"units.0.envelope.1.0", "240"}},
         {"length seconds: 0.250", "      shape: sine"}},
        {"hit.wav", "wav",
         {{"channels", "1"}, {"bits", "16"}, {"rate", "22050"}, {"frames", "2205"}, {"seconds", "0.100"}},
         {"frames: 2205"}},
    };
    for (const Case& c : cases) {
        RunResult json = Run({"info", Path(c.file), "--json"});
        ASSERT_EQ(json.status, 0) << c.file << json.err;
        JsonFlat parsed;
        ASSERT_TRUE(parsed.Parse(json.out)) << c.file << "\n" << json.out;
        // Looking up a path that is missing gives an empty string, which equals none of the
        // expected values, so a missing field fails as a wrong one does.
        EXPECT_EQ(parsed.values["kind"], std::string("\"") + c.kind + "\"");
        for (const auto& [path, value] : c.json) EXPECT_EQ(parsed.values[path], value) << c.file << " " << path;

        RunResult text = Run({"info", Path(c.file)});
        ASSERT_EQ(text.status, 0) << c.file << text.err;
        // The kind may be the very first line, so no line break is asked for before it. The other
        // lines are matched with a break on both sides, so their indentation counts too.
        EXPECT_NE(text.out.find(std::string("kind: ") + c.kind + "\n"), std::string::npos) << text.out;
        for (const std::string& line : c.text)
            EXPECT_NE(text.out.find("\n" + line + "\n"), std::string::npos) << c.file << ": " << line << "\n" << text.out;
    }
}

TEST_F(DvtoolTest, TuneWritesTheTuneFormOfAProjectOnly)
{
    WriteAllKinds();
    ASSERT_EQ(Run({"tune", Path("song.dvarp"), Path("out.dvtune")}).status, 0);
    // The command must give the same bytes as the engine's own tune writer.
    EXPECT_EQ(ReadFile(Path("out.dvtune")), ReadFile(Path("song.dvtune")));
    ExpectRefused(Run({"tune", Path("song.dvtune"), Path("again.dvtune")}), 1, "a tune is no project");
    EXPECT_FALSE(std::filesystem::exists(Path("again.dvtune")));
}

TEST_F(DvtoolTest, HostileFilesAreRefusedWithAMessage)
{
    WriteAllKinds();
    Bytes project = ReadFile(Path("song.dvarp"));
    // The fixed seed gives the same bytes on every run, so a failure can be repeated.
    std::mt19937 random(5);
    std::vector<std::pair<std::string, Bytes>> files = {{"empty", {}}};
    Bytes noise(4000);
    for (unsigned char& b : noise) b = static_cast<unsigned char>(random());
    files.push_back({"random", noise});
    // A valid version string, then garbage: the chunk reader itself has to refuse it.
    Bytes after_version(project.begin(), project.begin() + 16);
    // The first 16 bytes of the project are kept, so the version is accepted and the reader goes
    // on into the random bytes.
    after_version.insert(after_version.end(), noise.begin(), noise.end());
    files.push_back({"garbage-after-version", after_version});
    // Cuts inside the header, the chunks and the end code (the end code's size is never read).
    for (size_t cut : {17ul, 30ul, project.size() / 3, project.size() / 2, project.size() - 9, project.size() - 5})
        files.push_back({"cut-" + std::to_string(cut), Bytes(project.begin(), project.begin() + cut)});
    for (const char* material : {"lead.dvvoice", "drum.dvnoise", "hit.wav"}) {
        Bytes bytes = ReadFile(Path(material));
        // Half of each material file, so its beginning is valid and the data ends too soon.
        files.push_back({std::string("cut-") + material, Bytes(bytes.begin(), bytes.begin() + bytes.size() / 2)});
    }

    // An existing file that the failing commands are told to write to. Its three bytes are
    // compared after the loop.
    WriteFile(Path("keep.wav"), {'o', 'l', 'd'});
    for (const auto& [name, bytes] : files) {
        if (bytes.empty()) std::ofstream(Path(name), std::ios::binary);  // WriteFile needs a byte to point at
        else WriteFile(Path(name), bytes);
        // True only for the cut projects, such as "cut-30". The cut materials have a dot in their
        // names, and the other files do not begin with "cut-".
        bool song = name.rfind("cut-", 0) == 0 && name.find('.') == std::string::npos;
        ExpectRefused(Run({"info", Path(name)}), 1, "info " + name);
        ExpectRefused(Run({"info", Path(name), "--json"}), 1, "info --json " + name);
        ExpectRefused(Run({"render", Path(name), Path("keep.wav")}), 1, "render " + name);
        // With standard output as the target there is no file to protect, but the failure still
        // has to be reported.
        ExpectRefused(Run({"render", Path(name), "-"}), 1, "render - " + name);
        if (song) ExpectRefused(Run({"tune", Path(name), Path("keep.wav")}), 1, "tune " + name);
    }
    // A failed render or tune never touches the file it would have replaced, nor leaves a
    // temporary file behind.
    EXPECT_EQ(ReadFile(Path("keep.wav")), (Bytes{'o', 'l', 'd'}));
    for (const auto& entry : std::filesystem::directory_iterator(dir_))
        EXPECT_EQ(entry.path().filename().string().find(".tmp"), std::string::npos) << entry.path();

    // A path that does not exist and a folder: neither can be read as a file, and both must give a
    // message.
    for (const std::string& missing : {Path("nothing-here"), dir_}) {
        ExpectRefused(Run({"info", missing}), 1, "info " + missing);
        ExpectRefused(Run({"render", missing, Path("x.wav")}), 1, "render " + missing);
        ExpectRefused(Run({"tune", missing, Path("x.dvtune")}), 1, "tune " + missing);
    }
    ExpectRefused(Run({"render", Path("song.dvarp"), Path("no-folder/x.wav")}), 1, "render into a missing folder");
    // A valid file of the wrong kind: a voice holds no song to render.
    ExpectRefused(Run({"render", Path("lead.dvvoice"), Path("x.wav")}), 1, "render a material");
}

// An output that names the input, by any name, is refused before anything is written.
TEST_F(DvtoolTest, AnOutputThatIsTheInputIsRefusedAndTouchesNothing)
{
    WriteAllKinds();
    const Bytes project = ReadFile(Path("song.dvarp"));
    // A symbolic and a hard link give the same file other names, so comparing paths as text would
    // not find them.
    std::filesystem::create_symlink(Path("song.dvarp"), Path("link.dvarp"));
    std::filesystem::create_hard_link(Path("song.dvarp"), Path("hard.dvarp"));
    // The last name is relative and still means the input, because Run starts the program in the
    // test's folder.
    for (const std::string& out : {Path("song.dvarp"), dir_ + "/./song.dvarp", Path("link.dvarp"),
                                   Path("hard.dvarp"), std::string("song.dvarp")}) {
        for (const char* command : {"render", "tune"}) {
            RunResult r = Run({command, Path("song.dvarp"), out});
            ExpectRefused(r, 1, std::string(command) + " onto " + out);
            EXPECT_NE(r.err.find("it is the input file"), std::string::npos) << r.err;
        }
    }
    EXPECT_EQ(ReadFile(Path("song.dvarp")), project);
    // The link must still be a link: writing by renaming a new file over it would have replaced
    // it.
    EXPECT_TRUE(std::filesystem::is_symlink(Path("link.dvarp")));
    for (const auto& entry : std::filesystem::directory_iterator(dir_))
        EXPECT_EQ(entry.path().filename().string().find(".tmp"), std::string::npos) << entry.path();
}

// "-" is standard output for every command that writes, and never a file of that name; a
// command line with an operand too many says so.
TEST_F(DvtoolTest, DashIsStandardOutputAndExtraOperandsAreNamed)
{
    WriteAllKinds();
    RunResult r = Run({"tune", Path("song.dvarp"), "-"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(Bytes(r.out.begin(), r.out.end()), ReadFile(Path("song.dvtune")));
    ASSERT_EQ(Run({"render", Path("song.dvarp"), "-", "--rate", "11025"}).status, 0);
    // The program runs in the test's folder, so a file named "-" would have turned up here.
    EXPECT_FALSE(std::filesystem::exists(Path("-")));

    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"render", Path("song.dvarp"), "a.wav", "b.wav"},
          std::vector<std::string>{"tune", Path("song.dvarp"), "a", "b"},
          std::vector<std::string>{"info", Path("song.dvarp"), Path("song.dvtune")}}) {
        RunResult extra = Run(args);
        // Status 2 marks a wrong command line, while a command that fails on its files gives 1.
        ExpectRefused(extra, 2, args[0] + " with an extra operand");
        EXPECT_NE(extra.err.find("too many arguments"), std::string::npos) << extra.err;
    }
    RunResult few = Run({"tune", Path("song.dvarp")});
    EXPECT_NE(few.err.find("needs a project file and an output file"), std::string::npos) << few.err;
}

// A write that fails says the system's reason after the format's own message, and the file it
// would have replaced stays as it was.
TEST_F(DvtoolTest, AFailedWriteSaysWhyAndKeepsTheOldFile)
{
    WriteAllKinds();
    const Bytes old = {'o', 'l', 'd'};
    WriteFile(Path("keep.wav"), old);
    WriteFile(Path("keep.dvtune"), old);
    RunSetup small;
    // Far less than the song's samples need, so the write fails partway through and not when the
    // file is opened.
    small.file_limit = 200;
    RunResult render = Run({"render", Path("song.dvarp"), Path("keep.wav")}, small);
    ExpectRefused(render, 1, "render past the file limit");
    // "File too large" is the system's text for a write past the limit, which the child gets
    // because Run ignores the signal.
    EXPECT_NE(render.err.find("cannot write '" + Path("keep.wav") + "': File too large"), std::string::npos)
        << render.err;
    RunResult tune = Run({"tune", Path("song.dvarp"), Path("keep.dvtune")}, small);
    ExpectRefused(tune, 1, "tune past the file limit");
    EXPECT_NE(tune.err.find(": write "), std::string::npos) << tune.err;
    EXPECT_NE(tune.err.find(": File too large"), std::string::npos) << tune.err;
    EXPECT_EQ(ReadFile(Path("keep.wav")), old);
    EXPECT_EQ(ReadFile(Path("keep.dvtune")), old);
    for (const auto& entry : std::filesystem::directory_iterator(dir_))
        EXPECT_EQ(entry.path().filename().string().find(".tmp"), std::string::npos) << entry.path();

    // A full disk behind standard output.
    RunSetup full;
    // A Linux device on which every write fails as if the disk were full.
    full.stdout_file = "/dev/full";
    for (const char* command : {"render", "tune"}) {
        RunResult r = Run({command, Path("song.dvarp"), "-"}, full);
        ExpectRefused(r, 1, std::string(command) + " to a full disk");
        // Output is usually buffered, so this error may appear only when the stream is flushed or
        // closed; the command has to notice it there too.
        EXPECT_NE(r.err.find("No space left on device"), std::string::npos) << r.err;
    }
}

// A delay longer than the engine allows is named with the length it would have, instead of a
// render that fails without saying why (or an allocation of hundreds of megabytes).
TEST_F(DvtoolTest, ADelayBeyondTheLimitIsNamedWithItsLength)
{
    MakeSong();
    // MakeSong has already added delay 0, so this one is delay 1, the number expected in the
    // message. At 120 bpm a beat is half a second, and 0.5 / 0.000122 gives about 4098.4 seconds.
    Delay_Set(1, DELAYSCALE_BEAT, 0.000122f, 40.0f, 0);
    ASSERT_TRUE(SongFile_Save(Path("long.dvarp").c_str(), false));
    RunResult r = Run({"render", Path("long.dvarp"), Path("out.wav")});
    ExpectRefused(r, 1, "render a project with a long delay");
    // 44100 × 60 / 120 / 0.000122 samples.
    EXPECT_NE(r.err.find("delay 1 would last 4098.4 seconds; a delay may last at most 380.4 seconds at 44100 Hz"),
              std::string::npos)
        << r.err;
    EXPECT_FALSE(std::filesystem::exists(Path("out.wav")));
    // The same delay at a short length renders.
    Delay_Set(1, DELAYSCALE_BEAT, 1.0f, 40.0f, 0);
    ASSERT_TRUE(SongFile_Save(Path("short.dvarp").c_str(), false));
    // With the value 1 the delay lasts one beat, half a second, well within the limit. This shows
    // that the length was refused and not the second delay itself.
    RunResult ok = Run({"render", Path("short.dvarp"), Path("out.wav")});
    EXPECT_EQ(ok.status, 0) << ok.err;
}

TEST_F(DvtoolTest, BadCommandLinesAreUsageErrorsAndEveryCommandHasHelp)
{
    WriteAllKinds();
    std::string in = Path("song.dvarp"), out = Path("x.wav");
    // Missing and unknown commands, missing and extra operands, unknown options, and values that
    // are absent, unsupported or followed by other characters, as in "44100x".
    std::vector<std::vector<std::string>> bad = {
        {},
        {"play"},
        {"--frobnicate"},
        {"help", "play"},
        {"render"},
        {"render", in},
        {"render", in, out, "extra"},
        {"render", in, out, "--rate", "48000"},
        {"render", in, out, "--rate", "44100x"},
        {"render", in, out, "--bits", "24"},
        {"render", in, out, "--channels", "0"},
        {"render", in, out, "--channels"},
        {"render", in, out, "--loud"},
        {"info"},
        {"info", in, in},
        {"info", in, "--xml"},
        {"tune", in},
        {"tune", in, out, "--quiet"},
    };
    for (const std::vector<std::string>& args : bad) {
        // Joins the arguments into a label, so a failure shows which command line it was.
        std::string what;
        for (const std::string& a : args) what += a + " ";
        ExpectRefused(Run(args), 2, what);
    }
    // Several of these lines name a valid input and output and are wrong only in an option, so the
    // options must be checked before the output is made.
    EXPECT_FALSE(std::filesystem::exists(out));

    for (const char* command : {"render", "info", "tune"}) {
        // Help can be asked for in two ways, and both must give the usage text on standard output
        // with status 0, unlike the refused lines above.
        for (const std::vector<std::string>& args :
             {std::vector<std::string>{command, "--help"}, std::vector<std::string>{"help", command}}) {
            RunResult r = Run(args);
            EXPECT_EQ(r.status, 0);
            EXPECT_EQ(r.out.rfind(std::string("Usage: dvtool ") + command, 0), 0u) << r.out;
        }
    }
    RunResult r = Run({"--help"});
    EXPECT_EQ(r.status, 0);
    // The spaces around the name make this look for an indented entry in the list of commands, not
    // just the word somewhere in the text.
    for (const char* command : {"render", "info", "tune"}) EXPECT_NE(r.out.find(std::string("  ") + command + " "), std::string::npos);
}

}  // namespace
