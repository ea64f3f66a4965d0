// What only Windows does to the program's files: names outside the ANSI code page, files
// that another process holds open or locked, the read-only attribute, and the save through
// its backup among them. Another process is the helper vorla_hold_file or vorla-strings.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "cli/CliRun.h"
#include "data/EntryTable.h"
#include "data/ProgressSink.h"
#include "data/SaveWithBackup.h"
#include "data/TableLayout.h"
#include "data/TextDb.h"
#include "document/Document.h"
#include "platform/BinaryFile.h"
#include "platform/FileFunctions.h"
#include "platform/IoError.h"
#include "platform/TemporaryRegistryKeys.h"
#include "platform/WindowsSupport.h"
#include "support/TestFiles.h"

namespace vorla {
namespace {

using test::TempDir;

// A program started with pipes on its standard input and output (its errors go to the
// output too); closing the input tells the helper to let go.
class OtherProcess {
public:
    OtherProcess(std::string program, const std::vector<std::string>& arguments) {
        std::replace(program.begin(), program.end(), '/', '\\');
        std::string line = "\"" + program + "\"";
        for (const std::string& argument : arguments) line += " \"" + argument + "\"";
        SECURITY_ATTRIBUTES inherited{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
        HANDLE childInput = nullptr;
        HANDLE childOutput = nullptr;
        if (!::CreatePipe(&childInput, &input_, &inherited, 0) || !::CreatePipe(&output_, &childOutput, &inherited, 0)) {
            throw std::runtime_error("no pipe");
        }
        ::SetHandleInformation(input_, HANDLE_FLAG_INHERIT, 0);
        ::SetHandleInformation(output_, HANDLE_FLAG_INHERIT, 0);
        STARTUPINFOW startup{};
        startup.cb = sizeof startup;
        startup.dwFlags = STARTF_USESTDHANDLES;
        startup.hStdInput = childInput;
        startup.hStdOutput = childOutput;
        startup.hStdError = childOutput;
        std::wstring wide = platform::windows::Wide(line, "Cannot start");
        PROCESS_INFORMATION started{};
        const bool ok = ::CreateProcessW(nullptr, wide.data(), nullptr, nullptr, TRUE, CREATE_NO_WINDOW, nullptr,
                                         nullptr, &startup, &started);
        ::CloseHandle(childInput);
        ::CloseHandle(childOutput);
        if (!ok) throw std::runtime_error("cannot start " + line);
        ::CloseHandle(started.hThread);
        process_ = started.hProcess;
    }
    ~OtherProcess() {
        if (input_ != nullptr) ::CloseHandle(input_);
        if (process_ != nullptr) {
            if (::WaitForSingleObject(process_, 10000) != WAIT_OBJECT_0) ::TerminateProcess(process_, 99);
            ::CloseHandle(process_);
        }
        ::CloseHandle(output_);
    }
    OtherProcess(const OtherProcess&) = delete;
    OtherProcess& operator=(const OtherProcess&) = delete;

    // One line of its output, without the line end; empty at its end.
    std::string ReadLine() {
        std::string line;
        char character = 0;
        DWORD got = 0;
        while (::ReadFile(output_, &character, 1, &got, nullptr) && got == 1 && character != '\n') {
            if (character != '\r') line += character;
        }
        return line;
    }
    // Closes its input, waits for it to end and gives its exit code; `output` receives the rest
    // of what it wrote.
    int Finish(std::string* output = nullptr) {
        ::CloseHandle(input_);
        input_ = nullptr;
        std::string rest;
        char buffer[4096];
        DWORD got = 0;
        while (::ReadFile(output_, buffer, sizeof buffer, &got, nullptr) && got > 0) rest.append(buffer, got);
        if (output != nullptr) *output = rest;
        DWORD code = 1;
        if (::WaitForSingleObject(process_, 120000) != WAIT_OBJECT_0) return -1;
        ::GetExitCodeProcess(process_, &code);
        return static_cast<int>(code);
    }

private:
    HANDLE input_ = nullptr;
    HANDLE output_ = nullptr;
    HANDLE process_ = nullptr;
};

// The helper holding `path` in `mode` ("open", "lock", "range") until Finish().
class HeldFile : public OtherProcess {
public:
    HeldFile(const std::string& mode, const std::string& path) : OtherProcess(VORLA_HOLD_FILE_BINARY, {mode, path}) {
        ready_ = ReadLine() == "ready";
    }
    bool Ready() const { return ready_; }

private:
    bool ready_ = false;
};

std::string SystemWords(DWORD error) {
    return platform::windows::ReasonFor(error);
}

SaveOutcome SaveTable(const std::string& path, const EntryTable& table, int lockTimeout = kSaveLockTimeoutMilliseconds) {
    NullProgress none;
    return SaveWithBackup(path, [&](const std::string& target) { SaveTextDb(target, table, none); }, false, lockTimeout);
}

EntryTable LoadTable(const std::string& path) {
    EntryTable table;
    NullProgress none;
    LoadTextDb(path, platform::BinaryFile::OpenReadOnly(path).Size(), table, none);
    return table;
}

// Greek, Cyrillic and Chinese: no ANSI code page holds them all, so the C library's narrow
// names cannot reach these files; the folder's name has letters of the ANSI code page.
const std::string kForeignName = "textdb_\xCE\xB5\xCE\xBB_\xD1\x80\xD1\x83_\xE4\xB8\xAD.def";

bool RegistryKeyExists(const wchar_t* key) {
    HKEY handle = nullptr;
    if (::RegOpenKeyExW(HKEY_CURRENT_USER, key, 0, KEY_READ, &handle) != ERROR_SUCCESS) return false;
    ::RegCloseKey(handle);
    return true;
}

void CreateRegistryValue(const wchar_t* key) {
    HKEY handle = nullptr;
    ASSERT_EQ(::RegCreateKeyExW(HKEY_CURRENT_USER, key, 0, nullptr, 0, KEY_WRITE, nullptr, &handle, nullptr),
              ERROR_SUCCESS);
    const wchar_t value[] = L"C:\\Folder";
    ::RegSetValueExW(handle, L"lastVisited", 0, REG_SZ, reinterpret_cast<const BYTE*>(value), sizeof value);
    ::RegCloseKey(handle);
}

// What a portable editor leaves of Qt's file dialog in the registry: nothing it added, and
// all that was there before.
TEST(WindowsFilesTest, RegistryKeysALibraryAddsToAPortableRunGoAtItsEnd) {
    ::RegDeleteTreeW(HKEY_CURRENT_USER, L"Software\\VorlaTestOwn");
    ::RegDeleteTreeW(HKEY_CURRENT_USER, L"Software\\VorlaTestShared");
    CreateRegistryValue(L"Software\\VorlaTestShared\\Other");
    {
        platform::TemporaryRegistryKeys keys({"Software\\VorlaTestOwn\\Defaults\\FileDialog",
                                              "Software\\VorlaTestOwn", "Software\\VorlaTestShared\\FileDialog",
                                              "Software\\VorlaTestShared"});
        CreateRegistryValue(L"Software\\VorlaTestOwn\\Defaults\\FileDialog");
        CreateRegistryValue(L"Software\\VorlaTestShared\\FileDialog");
    }
    EXPECT_FALSE(RegistryKeyExists(L"Software\\VorlaTestOwn"));
    EXPECT_FALSE(RegistryKeyExists(L"Software\\VorlaTestShared\\FileDialog"));
    EXPECT_TRUE(RegistryKeyExists(L"Software\\VorlaTestShared\\Other"));
    ::RegDeleteTreeW(HKEY_CURRENT_USER, L"Software\\VorlaTestShared");
    ::RegDeleteKeyW(HKEY_CURRENT_USER, L"Software\\VorlaTestShared");
}

TEST(WindowsFilesTest, NamesOutsideTheAnsiCodePageWorkEverywhere) {
    TempDir dir;
    const std::string path = dir.File(kForeignName);
    const std::string original = test::TextDbBytes({{1, "eins"}, {2, "zwei"}});
    test::WriteBytes(path, original);
    EXPECT_EQ(platform::FileNamePart(path), kForeignName);

    // Loaded, changed, saved through the backup, saved under another such name.
    NullProgress progress;
    Document document;
    ASSERT_TRUE(document.Open(path, progress).loaded);
    document.ApplyText(1, "Eins");
    ASSERT_TRUE(document.Save(progress).Saved());
    EXPECT_FALSE(test::Exists(BackupPathFor(path)));
    EXPECT_EQ(test::ReadBytes(path), test::TextDbBytes({{1, "Eins"}, {2, "zwei"}}));
    const std::string other = dir.File("\xD0\xBA\xD0\xBE\xD0\xBF\xD0\xB8\xD1\x8F.def");
    ASSERT_TRUE(document.SaveAs(other, progress).Saved());
    EXPECT_EQ(test::ReadBytes(other), test::ReadBytes(path));
    EXPECT_FALSE(document.ChangedOnDisk());

    // gettext opens PO files by narrow name: it gets the short name.
    const std::string po = dir.File("\xCF\x80\xCE\xB1.po");
    const cli::CliRun exported = cli::RunCli({"export", "-o", po, path});
    ASSERT_EQ(exported.code, cli::kExitSuccess) << exported.err;
    EXPECT_NE(test::ReadBytes(po).find("msgid \"Eins\""), std::string::npos);
    const cli::CliRun imported = cli::RunCli({"import", "--dry-run", other, po});
    EXPECT_EQ(imported.code, cli::kExitSuccess) << imported.err;

    // The name on the command line of another process arrives whole.
    OtherProcess dump(VORLA_STRINGS_BINARY, {"dump", path});
    std::string output;
    EXPECT_EQ(dump.Finish(&output), 0) << output;
    EXPECT_EQ(output, "kind\ttext\n1\t1\tEins\n2\t2\tzwei\n");
}

TEST(WindowsFilesTest, AFileAnotherProcessHoldsIsNeitherReadNorDamaged) {
    TempDir dir;
    const std::string path = dir.File("textdb_de.def");
    const std::string original = test::TextDbBytes({{1, "eins"}});
    test::WriteBytes(path, original);
    const EntryTable table = LoadTable(path);
    {
        HeldFile held("open", path);
        ASSERT_TRUE(held.Ready());
        NullProgress progress;
        Document document;
        try {
            document.Open(path, progress);
            ADD_FAILURE() << "opened";
        } catch (const platform::IoError& error) {
            EXPECT_EQ(error.Reason(), SystemWords(ERROR_SHARING_VIOLATION));
        }

        const SaveOutcome save = SaveTable(path, table);
        EXPECT_FALSE(save.Saved());
        EXPECT_FALSE(save.writerRan);
        EXPECT_EQ(save.systemReason, SystemWords(ERROR_SHARING_VIOLATION));
        EXPECT_EQ(held.Finish(), 0);
    }
    EXPECT_EQ(test::ReadBytes(path), original);
    EXPECT_FALSE(test::Exists(BackupPathFor(path)));
    EXPECT_TRUE(SaveTable(path, table).Saved());
}

TEST(WindowsFilesTest, TheSaveLockOfAnotherProcessIsWaitedForThenGivenUpOn) {
    TempDir dir;
    const std::string path = dir.File("textdb_de.def");
    const std::string original = test::TextDbBytes({{1, "eins"}});
    test::WriteBytes(path, original);
    {
        HeldFile held("lock", path);
        ASSERT_TRUE(held.Ready());
        const SaveOutcome outcome = SaveTable(path, LoadTable(path), 200);
        EXPECT_FALSE(outcome.Saved());
        EXPECT_TRUE(outcome.lockedByOther);
        // The lock keeps out other saves, not the file's readers.
        EXPECT_EQ(test::ReadBytes(path), original);
        EXPECT_EQ(held.Finish(), 0);
    }
    // And the other way round: vorla-strings, another process, finds this one's lock.
    platform::FileLock mine;
    ASSERT_TRUE(mine.Acquire(path, 0));
    OtherProcess resave(VORLA_STRINGS_BINARY, {"resave", path});
    std::string output;
    EXPECT_EQ(resave.Finish(&output), cli::kExitSaveFailed);
    EXPECT_NE(output.find("is being saved by another program"), std::string::npos) << output;
    mine.Release();
    EXPECT_EQ(test::ReadBytes(path), original);
    EXPECT_FALSE(test::Exists(BackupPathFor(path)));
}

TEST(WindowsFilesTest, TwoProcessesSavingOneFileTakeTurns) {
    TempDir dir;
    const std::string path = dir.File("textdb_en.def");
    const std::pair<std::string, std::string> contents = test::TwoDifferentTextDbs();
    const std::string& a = contents.first;
    const std::string& b = contents.second;
    test::WriteBytes(path, a);
    test::WriteBytes(path + ".a", a);
    test::WriteBytes(path + ".b", b);
    constexpr int kRounds = 15;
    OtherProcess other(VORLA_HOLD_FILE_BINARY, {"save", path, path + ".b", std::to_string(kRounds)});
    const EntryTable mine = LoadTable(path + ".a");
    int failures = 0;
    for (int round = 0; round < kRounds; ++round) failures += SaveTable(path, mine).Saved() ? 0 : 1;
    EXPECT_EQ(failures, 0);
    EXPECT_EQ(other.Finish(), 0) << "the other process's saves failed";
    const std::string result = test::ReadBytes(path);
    EXPECT_TRUE(result == a || result == b) << "the file is neither save's content";
    EXPECT_FALSE(test::Exists(BackupPathFor(path)));
}

TEST(WindowsFilesTest, TheReadOnlyAttributeOpensForViewingAndTheSaveTakesItOff) {
    TempDir dir;
    const std::string path = dir.File("textdb_de.def");
    test::WriteBytes(path, test::TextDbBytes({{1, "eins"}}));
    test::MakeReadOnly(path);
    if (test::RunningAsRoot()) GTEST_SKIP() << "under Wine the read-only attribute is the permission bits, which don't stop root";
    try {
        platform::BinaryFile::OpenReadWrite(path);
        FAIL() << "opened for writing";
    } catch (const platform::IoError& error) {
        EXPECT_EQ(error.ErrorNumber(), EACCES);
        EXPECT_EQ(error.Reason(), SystemWords(ERROR_ACCESS_DENIED));
    }
    NullProgress progress;
    Document document;
    ASSERT_TRUE(document.Open(path, progress).loaded);
    EXPECT_TRUE(document.IsReadOnly());
    document.ApplyText(1, "Eins");
    ASSERT_TRUE(document.Save(progress).Saved());
    EXPECT_EQ(test::ModeOf(path), 0666u);
    EXPECT_EQ(test::ReadBytes(path), test::TextDbBytes({{1, "Eins"}}));

    // The file functions keep Windows' rules where they are the program's: a copy does not
    // overwrite a read-only file, a read-only file is not deleted ...
    const std::string copy = dir.File("copy.def");
    test::WriteBytes(copy, "kept");
    test::MakeReadOnly(copy);
    platform::FileFailure failure;
    EXPECT_FALSE(platform::CopyFileA(path, copy, false, &failure));
    EXPECT_EQ(failure.systemReason, SystemWords(ERROR_ACCESS_DENIED));
    EXPECT_EQ(test::ReadBytes(copy), "kept");
    EXPECT_FALSE(platform::DeleteFileA(copy, &failure));
    EXPECT_TRUE(test::Exists(copy));
    // ... but a rename replaces one, as a save's last step must.
    const std::string fresh = dir.File("fresh.def");
    test::WriteBytes(fresh, "new");
    EXPECT_TRUE(platform::MoveFileExA(fresh, copy, platform::MOVEFILE_REPLACE_EXISTING, &failure)) << failure.text;
    EXPECT_EQ(test::ReadBytes(copy), "new");
    // A copy of a read-only file is read-only too; the copy reached the disk all the same.
    test::MakeReadOnly(path);
    const std::string second = dir.File("second.def");
    EXPECT_TRUE(platform::CopyFileA(path, second, true, &failure)) << failure.text;
    EXPECT_EQ(test::ModeOf(second), 0444u);
    EXPECT_EQ(test::ReadBytes(second), test::ReadBytes(path));
}

TEST(WindowsFilesTest, TextsTheCodePageCannotHoldAreRefusedWhole) {
    TempDir dir;
    const std::string path = dir.File("textdb_de.def");
    const std::string original = test::TextDbBytes({{1, "eins"}, {2, "zwei"}, {EndMarkerId, "ENDE"}});
    test::WriteBytes(path, original);
    const std::string po = dir.File("de.po");
    test::WriteBytes(po,
                     "msgid \"\"\nmsgstr \"Content-Type: text/plain; charset=UTF-8\\n\"\n\n"
                     "msgctxt \"1\"\nmsgid \"eins\"\nmsgstr \"\xC3\xBC" "ber\"\n\n"
                     "msgctxt \"2\"\nmsgid \"zwei\"\nmsgstr \"\xD0\x96 \xC5\x81\"\n");
    const cli::CliRun refused = cli::RunCli({"import", "--code-page", "1252", path, po});
    EXPECT_EQ(refused.code, cli::kExitUnencodable) << refused.err;
    EXPECT_NE(refused.err.find("U+0416"), std::string::npos) << refused.err;
    EXPECT_EQ(test::ReadBytes(path), original);
    // The same texts fit 1250 but for the Cyrillic letter; in 1251 the Polish one is missing.
    EXPECT_EQ(cli::RunCli({"import", "--code-page", "1250", path, po}).code, cli::kExitUnencodable);
    EXPECT_EQ(cli::RunCli({"import", "--code-page", "1251", path, po}).code, cli::kExitUnencodable);
    EXPECT_EQ(test::ReadBytes(path), original);
    EXPECT_EQ(test::ReadBytes(path).find('?'), std::string::npos);
}

TEST(WindowsFilesTest, TheSaveGoesThroughTheBackupAndBackAgain) {
    TempDir dir;
    const std::string path = dir.File("textdb_de.def");
    const std::string original = test::TextDbBytes({{1, "eins"}});
    test::WriteBytes(path, original);
    EntryTable table = LoadTable(path);
    table.SetCell(kTextColumn, 1, "Eins");
    const std::string changed = test::TextDbBytes({{1, "Eins"}});

    // A backup left read-only by someone is replaced and then deleted.
    const std::string backup = BackupPathFor(path);
    test::WriteBytes(backup, "stale");
    test::MakeReadOnly(backup);
    EXPECT_TRUE(SaveTable(path, table).Saved());
    EXPECT_EQ(test::ReadBytes(path), changed);
    EXPECT_FALSE(test::Exists(backup));

    // A writer that fails half way: the file comes back from its backup.
    test::WriteBytes(path, original);
    NullProgress none;
    const SaveOutcome failed = SaveWithBackup(path, [&](const std::string& target) {
        SaveTextDb(target, table, none);
        throw platform::IoError("Cannot write", target, SystemWords(ERROR_DISK_FULL));
    });
    EXPECT_EQ(failed.result, SaveOutcome::Result::NotSaved);
    EXPECT_TRUE(failed.writerRan);
    EXPECT_EQ(failed.systemReason, SystemWords(ERROR_DISK_FULL));
    EXPECT_EQ(test::ReadBytes(path), original);

    // Another process locks the file's bytes (LockFileEx), so the writer itself fails.
    {
        HeldFile held("range", path);
        ASSERT_TRUE(held.Ready());
        bool enforced = false;
        try {
            platform::BinaryFile probe = platform::BinaryFile::OpenReadWrite(path);
            probe.WriteAt(0, original.data(), 1);
        } catch (const platform::IoError& error) {
            enforced = error.Reason() == SystemWords(ERROR_LOCK_VIOLATION);
        }
        if (!enforced) {
            EXPECT_EQ(held.Finish(), 0);
            GTEST_SKIP() << "this system (Wine) does not enforce one process's byte-range locks on another";
        }
        const SaveOutcome locked = SaveTable(path, table);
        EXPECT_FALSE(locked.Saved());
        EXPECT_TRUE(locked.writerRan);
        EXPECT_EQ(held.Finish(), 0);
    }
    EXPECT_TRUE(test::ReadBytes(path) == original || test::ReadBytes(backup) == original);
}

}  // namespace
}  // namespace vorla
