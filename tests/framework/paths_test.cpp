// Path formatting limits, file name cleaning, the command line's path and the small files of
// the working folder.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "framework/paths.h"
#include "framework/placement.h"
#include "framework/sound_config.h"
#include "tests/framework/test_folder.h"

// These tests cover building and cleaning paths, picking the path out of a command line, choosing
// folders, and reading and writing small files. The fixture points the last-folder and marker
// functions at a test folder before each test. The related-file functions follow the folder given
// to LastFolder_SetFolder and have no setter of their own here. Tests that depend on environment
// variables set them for the calls they check and put them back afterwards, since the whole
// process shares them.
TEST(PathTest, FormatCollapsesDoubledSeparators)
{
    char path[PATH_SIZE];
    // The plain result would be "/home/u//dva_temp"; the doubled separator becomes one. The next
    // case shows the same for backslashes.
    ASSERT_TRUE(Path_Format(path, "%s/%s", "/home/u/", "dva_temp"));
    EXPECT_STREQ(path, "/home/u/dva_temp");
    ASSERT_TRUE(Path_Format(path, "%s\\%s", "C:\\dir\\", "x"));
    EXPECT_STREQ(path, "C:\\dir\\x");
    ASSERT_TRUE(Path_Format(path, "%s/%d.bin", "/a", 7));
    EXPECT_STREQ(path, "/a/7.bin");
}

TEST(PathTest, FormatLimitIs259Characters)
{
    char path[PATH_SIZE];
    // A known text in the buffer shows that a refused format leaves the caller's path alone.
    strcpy(path, "untouched");
    std::string fits(259, 'a');
    std::string too_long(260, 'a');
    EXPECT_FALSE(Path_Format(path, "%s", too_long.c_str()));
    EXPECT_STREQ(path, "untouched");
    ASSERT_TRUE(Path_Format(path, "%s", fits.c_str()));
    // 258 letters and two slashes make 260 characters, one over the limit, although collapsing the
    // slashes would leave 259.
    EXPECT_EQ(strlen(path), 259u);
    // The limit counts the text before separators are collapsed.
    EXPECT_FALSE(Path_Format(path, "%s//", std::string(258, 'b').c_str()));
}

TEST(PathTest, SanitizeReplacesEveryForbiddenCharacterInPlace)
{
    // Eleven forbidden characters stand between the letters a to l. Each becomes one "x", so the
    // length stays the same and the name can be changed in its own buffer. The space and the dot
    // are kept.
    char name[] = "a/b:c\\d,e;f*g?h\"i<j>k|l m.wav";
    FileName_Sanitize(name);
    EXPECT_STREQ(name, "axbxcxdxexfxgxhxixjxkxl m.wav");
}

TEST(PathTest, CommandLineFirstPath)
{
    // Without quotes the whole line is the path, spaces included. With an opening quote the path
    // ends at the closing one and the rest is ignored; if no closing quote comes, it runs to the
    // end of the line. An empty line gives false and an empty path.
    struct Case {
        const char* line;
        bool found;
        const char* path;
    } cases[] = {
        {"", false, ""},
        {"/music/my song.dvarp", true, "/music/my song.dvarp"},
        {"\"/music/my song.dvarp\" --extra", true, "/music/my song.dvarp"},
        {"\"/unterminated path", true, "/unterminated path"},
    };
    for (const Case& c : cases) {
        char path[PATH_SIZE];
        EXPECT_EQ(CommandLine_FirstPath(c.line, path), c.found) << c.line;
        EXPECT_STREQ(path, c.path) << c.line;
    }
    char path[PATH_SIZE];
    // A path that is too long is cut to 259 characters and still counts as found, whereas
    // Path_Format refuses such a text.
    std::string long_line(400, 'p');
    EXPECT_TRUE(CommandLine_FirstPath(long_line.c_str(), path));
    EXPECT_EQ(strlen(path), 259u);
}

class WorkingFolderTest : public testing::Test {
protected:
    void SetUp() override
    {
        LastFolder_SetFolder(folder.path().c_str());
        MarkerFile_SetFolder(folder.path().c_str());
    }
    TestFolder folder;
};

TEST_F(WorkingFolderTest, LastFolderKeepsTheFolderOfAFile)
{
    std::string file = folder.path() + "/songs/a.dvarp";
    // Only the folder has to exist, as reading the record checks for it. The file a.dvarp is never
    // made.
    mkdir((folder.path() + "/songs").c_str(), 0755);
    ASSERT_TRUE(LastFolder_Write(file.c_str(), "project.path"));
    // The record is always 260 bytes, however short the path in it is.
    EXPECT_EQ(folder.Read("project.path").size(), 260u);
    char path[PATH_SIZE] = "unchanged";
    ASSERT_TRUE(LastFolder_Read(path, "project.path"));
    EXPECT_EQ(std::string(path), folder.path() + "/songs");

    // A folder that is gone, a short record or no record at all is not valid.
    rmdir((folder.path() + "/songs").c_str());
    // The record itself is still there and whole; it is refused because the folder it names is
    // gone.
    EXPECT_FALSE(LastFolder_Read(path, "project.path"));
    folder.Write("short.path", folder.path());
    // This record names a folder that exists, but it holds only the bytes of the path and not the
    // full 260, so its size alone rules it out.
    EXPECT_FALSE(LastFolder_Read(path, "short.path"));
    EXPECT_FALSE(LastFolder_Read(path, "missing.path"));
}

TEST_F(WorkingFolderTest, RelatedFileIsRawBytesAndEmptyDeletesIt)
{
    ASSERT_TRUE(RelatedFile_Write("/music/tune.dvtune"));
    // Unlike the last-folder record, this file holds just the characters of the path, with no
    // padding and no terminator.
    EXPECT_EQ(folder.Read("related_file.path"), "/music/tune.dvtune");
    char path[PATH_SIZE];
    ASSERT_TRUE(RelatedFile_Read(path));
    EXPECT_STREQ(path, "/music/tune.dvtune");
    ASSERT_TRUE(RelatedFile_Write(""));
    EXPECT_FALSE(folder.Exists("related_file.path"));
    EXPECT_FALSE(RelatedFile_Read(path));
    // A failed read empties the path, so the earlier tune does not stay in the buffer.
    EXPECT_STREQ(path, "");
    // A file that fills the whole buffer still gives a terminated path.
    folder.Write("related_file.path", std::string(300, 'q'));
    ASSERT_TRUE(RelatedFile_Read(path));
    // Of the 300 bytes in the file 259 are kept, which leaves room for the terminator.
    EXPECT_EQ(strlen(path), 259u);
}

TEST_F(WorkingFolderTest, WithoutAWorkingFolderNoRecordIsReadOrWritten)
{
    // This also takes the folder away from the related-file functions, so all the calls below must
    // fail.
    LastFolder_SetFolder("");
    char path[PATH_SIZE] = "x";
    EXPECT_FALSE(LastFolder_Write("/music/a.dvarp", "project.path"));
    EXPECT_FALSE(LastFolder_Read(path, "project.path"));
    EXPECT_FALSE(RelatedFile_Write("/music/a.dvarp"));
    // The empty path normally deletes the file; without a folder that request fails as well.
    EXPECT_FALSE(RelatedFile_Write(""));
    EXPECT_FALSE(RelatedFile_Read(path));
    EXPECT_STREQ(path, "");
}

TEST_F(WorkingFolderTest, MarkerFiles)
{
    EXPECT_FALSE(MarkerFile_Exists("fold.trg"));
    ASSERT_TRUE(MarkerFile_Create("fold.trg"));
    EXPECT_TRUE(MarkerFile_Exists("fold.trg"));
    // A read-only marker must still go. On POSIX systems removing a file needs write permission on
    // its folder, not on the file.
    chmod(folder.File("fold.trg").c_str(), 0444);
    MarkerFile_Delete("fold.trg");
    EXPECT_FALSE(MarkerFile_Exists("fold.trg"));
}

TEST_F(WorkingFolderTest, TempFolderFollowsDorvakHome)
{
    // The value ends in a slash, yet the result must have a single separator before "dva_temp".
    // The test makes neither "home" nor the folder below it, so the call has to create both.
    setenv("DORVAK_HOME", (folder.path() + "/home/").c_str(), 1);
    char path[PATH_SIZE];
    ASSERT_TRUE(Folder_MakeTemp(path, "dva_temp"));
    unsetenv("DORVAK_HOME");
    EXPECT_EQ(std::string(path), folder.path() + "/home/dva_temp");
    EXPECT_TRUE(Folder_Exists(path));
}

// The start folder of the file dialogs: beside the program first, then an installation's shared
// data (bin/../share/dorvak) or the subfolder there, then the program's folder itself.
TEST_F(WorkingFolderTest, StarterFolderFallsBackToTheInstalledLibrary)
{
    const std::string bin = folder.File("prefix/bin");
    const std::string installed = folder.File("prefix/share/dorvak/my_material");
    std::filesystem::create_directories(bin);
    char path[PATH_SIZE];

    // At first neither the subfolder nor the shared data exists, so the program's own folder is
    // the answer.
    Folder_GetStarter(path, bin.c_str(), "my_material");
    EXPECT_EQ(std::string(path), bin);
    EXPECT_FALSE(Folder_GetInstalledData(path, bin.c_str()));

    std::filesystem::create_directories(installed);
    Folder_GetStarter(path, bin.c_str(), "my_material");
    // The path keeps its "/../" as it was joined. The comparison is by text, so a tidied path to
    // the same folder would fail here.
    EXPECT_EQ(std::string(path), bin + "/../share/dorvak/my_material");
    // An installed composer's projects: the library, not /usr/bin.
    Folder_GetStarter(path, bin.c_str(), "my_project");
    EXPECT_EQ(std::string(path), bin + "/../share/dorvak");
    ASSERT_TRUE(Folder_GetInstalledData(path, bin.c_str()));
    EXPECT_EQ(std::string(path), bin + "/../share/dorvak");

    // The installed folder still exists at this point, which shows that the one beside the program
    // comes first.
    std::filesystem::create_directories(bin + "/my_material");
    Folder_GetStarter(path, bin.c_str(), "my_material");
    EXPECT_EQ(std::string(path), bin + "/my_material");
}

// Written music goes first to the user's music folder (XDG), else the desktop, else home —
// never the hidden working folder.
TEST_F(WorkingFolderTest, MusicFolderFallsBackToTheDesktopThenHome)
{
    const char* names[] = {"HOME", "XDG_CONFIG_HOME"};
    std::string saved[2];
    // getenv gives null for an unset variable, and a std::string cannot be made from null, so ""
    // stands for unset. The loop at the end unsets a variable whose saved value is empty.
    for (int i = 0; i < 2; i++) saved[i] = getenv(names[i]) ? getenv(names[i]) : "";
    const std::string home = folder.File("home");
    std::filesystem::create_directories(home + "/config");
    // The stream is a temporary that closes at the end of this statement, so the file is complete
    // before Folder_GetMusic reads it. The "$HOME" in it is plain text that the reader has to
    // expand.
    std::ofstream(home + "/config/user-dirs.dirs")
        << "XDG_MUSIC_DIR=\"$HOME/Tunes\"\nXDG_DESKTOP_DIR=\"$HOME/Desk\"\n";
    setenv("HOME", home.c_str(), 1);
    setenv("XDG_CONFIG_HOME", (home + "/config").c_str(), 1);
    char path[PATH_SIZE] = "";
    Folder_GetMusic(path);
    // The file names Tunes and Desk, but neither exists yet, and a folder that is not there is
    // passed over. The test then makes them from the weaker choice to the stronger, so each step
    // changes the answer.
    EXPECT_EQ(std::string(path), home);
    std::filesystem::create_directories(home + "/Desk");
    Folder_GetMusic(path);
    EXPECT_EQ(std::string(path), home + "/Desk");
    std::filesystem::create_directories(home + "/Tunes");
    Folder_GetMusic(path);
    EXPECT_EQ(std::string(path), home + "/Tunes");
    for (int i = 0; i < 2; i++) {
        if (saved[i].empty()) unsetenv(names[i]);
        else setenv(names[i], saved[i].c_str(), 1);
    }
}

// A working folder that cannot be made (its base is a file) leaves the program without one; with
// no folder set, the small files are neither written nor read — not in "/" either.
TEST_F(WorkingFolderTest, WithoutAWorkingFolderNoSmallFileIsKept)
{
    folder.Write("file", "x");
    // The base is an ordinary file, so no folder can be made below it.
    setenv("DORVAK_HOME", folder.File("file").c_str(), 1);
    char path[PATH_SIZE] = "unchanged";
    EXPECT_FALSE(Folder_MakeTemp(path, "dva_temp"));
    unsetenv("DORVAK_HOME");
    EXPECT_STREQ(path, "unchanged");

    char file[PATH_SIZE];
    // An empty folder is refused, since joining it with the name would give "/config.bin" in the
    // root folder.
    EXPECT_FALSE(Path_InFolder(file, "", "config.bin"));
    EXPECT_TRUE(Path_InFolder(file, folder.path().c_str(), "config.bin"));
    EXPECT_EQ(std::string(file), folder.File("config.bin"));
    LastFolder_SetFolder("");
    MarkerFile_SetFolder("");
    Placement_SetFolder("");
    const char* const names[] = {"/dorvak_test_unkept.path", "/related_file.path", "/dorvak_test_unkept.trg"};
    // The names must be free beforehand; otherwise a file found after the calls would not prove
    // that they wrote it.
    for (const char* name : names) ASSERT_FALSE(std::filesystem::exists(name)) << name;
    EXPECT_FALSE(LastFolder_Write("/music/a.dvtune", "dorvak_test_unkept.path"));
    EXPECT_FALSE(LastFolder_Read(path, "dorvak_test_unkept.path"));
    EXPECT_FALSE(RelatedFile_Write("/music/a.dvtune"));
    EXPECT_FALSE(RelatedFile_Read(path));
    EXPECT_FALSE(MarkerFile_Create("dorvak_test_unkept.trg"));
    for (const char* name : names) {
        EXPECT_FALSE(std::filesystem::exists(name)) << name;
        std::filesystem::remove(name);
    }
}

TEST_F(WorkingFolderTest, ConfigValidityAndRoundTrip)
{
    SoundConfig config;
    SoundConfig expected_default;
    SoundConfig_SetDefault(&expected_default);
    auto same = [](const SoundConfig& a, const SoundConfig& b) { return memcmp(&a, &b, sizeof(a)) == 0; };

    EXPECT_FALSE(SoundConfig_Read(&config, folder.File("config.bin").c_str()));
    EXPECT_TRUE(same(config, expected_default));
    EXPECT_EQ(config.operation_rate, 44100);
    EXPECT_FLOAT_EQ(config.buffer_seconds, 0.02f);
    EXPECT_EQ(config.device, 1);

    SoundConfig written = {22050, 8, 1, 0.25f, 0, 11025, 8, 1};
    ASSERT_TRUE(SoundConfig_Write(&written, folder.File("config.bin").c_str()));
    std::string bytes = folder.Read("config.bin");
    // 16 bytes of header text and eight values of 4 bytes each make 48.
    ASSERT_EQ(bytes.size(), 48u);
    EXPECT_EQ(bytes.substr(0, 16), "dva_config050504");
    // 22050 is 0x5622, and the low byte 0x22 comes first, right after the header.
    EXPECT_EQ(static_cast<unsigned char>(bytes[16]), 0x22u);  // 22050 little-endian
    EXPECT_TRUE(SoundConfig_Read(&config, folder.File("config.bin").c_str()));
    EXPECT_TRUE(same(config, written));

    folder.Write("short.bin", bytes.substr(0, 47));
    EXPECT_FALSE(SoundConfig_Read(&config, folder.File("short.bin").c_str()));
    // `config` still held the written values before this read, so the check shows that a failed
    // read replaces them with the defaults.
    EXPECT_TRUE(same(config, expected_default));
    std::string other = bytes;
    // Index 15 is the last character of the header, so "050504" becomes "050505". The size and all
    // the values stay right, and the header alone causes the refusal.
    other[15] = '5';
    folder.Write("other.bin", other);
    EXPECT_FALSE(SoundConfig_Read(&config, folder.File("other.bin").c_str()));
    EXPECT_TRUE(same(config, expected_default));
}
