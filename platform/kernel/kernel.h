// The kernel half of the platform: the DOS namespace over the host's files, drive and directory
// services, files by handle, DOS dates, movable memory blocks, the profile (INI) reader and the
// system flags. Every path the program hands in is a DOS path in code page 932 (Shift-JIS):
// an optional drive letter and colon, components separated by backslashes (a slash is taken
// as well), matched without regard to the case of ASCII letters.
//
// Platform settings, read from the environment:
//   QORWIN_DRIVES  the drive table, "c=/srv/dosc;d=/mnt/data" (replaces the default table:
//                  z: is /, c: is ${XDG_DATA_HOME:-$HOME/.local/share}/qorwin/drive_c)
//   QORWIN_WINDIR  the Windows directory as a DOS path (default C:\WINDOWS; its system
//                  directory is SYSTEM inside it)
//   QORWIN_MODE    "standard" makes GetWinFlags report standard mode instead of 386 enhanced
//   QORWIN_SYNC    "1" flushes every committed temporary file to the disk (DurableReplacement)
#pragma once

#include <chrono>
#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "platform/kernel/strings.h"
#include "platform/types.h"

namespace qorwin {

// ---------------------------------------------------------------------------------------------
// Code page 932 and UTF-8

// The UTF-8 form of a CP932 text, or nothing when the text holds a byte sequence that is not
// CP932 or does not come back to the same bytes (so every result converts back exactly).
std::optional<std::string> Utf8FromCp932(std::string_view cp932);

// The CP932 form of a UTF-8 text, or nothing when a character has no exact CP932 form (no
// best-fit look-alikes: U+00A5 YEN SIGN does not become the backslash 0x5C) or the text is not
// valid UTF-8.
std::optional<std::string> Cp932FromUtf8(std::string_view utf8);

// ---------------------------------------------------------------------------------------------
// The DOS namespace

// The host path of the file or directory that `dosPath` names, resolved against the drive
// table and the current drive and directories: absolute ("C:\DIR\F.TXT", "\DIR"), drive-relative
// ("C:F.TXT") and relative ("SUB\F.TXT") paths; "." and ".." are resolved by name and never
// leave the drive's root. A component that does not exist with exactly its name is matched
// against its directory without regard to ASCII case; a component that matches several names
// is refused. The last component need not exist (the result then carries it as given, for a
// file about to be created); every directory before it must. False, with `hostPath` untouched,
// when the drive is not mapped, a name cannot be converted, a directory on the way is missing
// or a match is ambiguous.
bool DosPathToHost(LPCSTR dosPath, std::string* hostPath);

// The full DOS form of `dosPath` ("C:\DIR\F.TXT": upper-case drive letter, backslashes, each
// existing component spelt as it is on disk, a missing last component as given). False under
// the same conditions as DosPathToHost.
bool FullDosPath(LPCSTR dosPath, std::string* fullPath);

// The DOS path of an absolute host path, on the drive whose root is its longest prefix (after
// resolving symbolic links when no drive holds the path as given); where several drives hold
// it, the first, by that order, that names it within OFS_MAXPATHNAME - 1 bytes. Drives lent by
// a reach (host_paths.h) count as well, and name a file by its alias there. False when the path
// is not absolute, lies on no mapped drive, or a component has no exact CP932 form (nor an
// alias) or would read as a separator in one.
bool HostPathToDos(const std::string& hostPath, std::string* dosPath);

// True when `first` and `second` both name an existing file and it is one and the same file on
// the host (the same device and inode: two drives, different spellings, symbolic and hard links
// of one file all count as the same). False when either does not resolve or does not exist.
bool IsSameHostFile(LPCSTR first, LPCSTR second);

// ---------------------------------------------------------------------------------------------
// Drives and directories, as the old run-time library had them. Drive numbers: 1 is A, 3 is C.

// The current drive's number.
int _getdrive();

// Makes `drive` (1 to 26) the current drive. 0 on success, -1 when the drive is not mapped
// (the current drive is then unchanged).
int _chdrive(int drive);

// Writes the current directory of `drive` (0 for the current drive, 1 for A ...) into `buffer`
// as "C:\" or "C:\DIR\SUB" (no trailing backslash except at the root) and gives `buffer`.
// Null when the drive is not mapped, `buffer` is null, or the path and its zero do not fit in
// `length` bytes.
char* _getdcwd(int drive, char* buffer, int length);

// Changes the current directory of the drive `path` names (its drive letter, or the current
// drive) to `path`; the current drive stays as it is. 0 on success, -1 when the path does not
// name an existing directory.
int _chdir(LPCSTR path);

// Writes the Windows directory ("C:\WINDOWS", no trailing backslash) into `buffer` and gives
// its length. When `size` is too small, nothing is written and the size needed, the zero
// included, is given.
UINT GetWindowsDirectory(LPSTR buffer, UINT size);

// The Windows directory's SYSTEM directory ("C:\WINDOWS\SYSTEM"), as GetWindowsDirectory.
UINT GetSystemDirectory(LPSTR buffer, UINT size);

// ---------------------------------------------------------------------------------------------
// Files

constexpr UINT OF_READ = 0x0000;
constexpr UINT OF_WRITE = 0x0001;
constexpr UINT OF_READWRITE = 0x0002;
constexpr UINT OF_PARSE = 0x0100;   // fill in the full path name only; nothing is opened
constexpr UINT OF_DELETE = 0x0200;  // delete the file
constexpr UINT OF_CREATE = 0x1000;  // create the file, or cut an existing one to length 0
constexpr UINT OF_EXIST = 0x4000;   // open the file and close it again at once

constexpr int OFS_MAXPATHNAME = 128;

// The open-file record OpenFile fills in.
struct OFSTRUCT {
  BYTE cBytes;                       // size of this record
  BYTE fFixedDisk;                   // nonzero: the file is on a fixed disk
  WORD nErrCode;                     // DOS error code after a failure (see below), 0 otherwise
  BYTE reserved[4];
  char szPathName[OFS_MAXPATHNAME];  // full DOS path name of the file
};

// DOS error codes left in OFSTRUCT::nErrCode.
constexpr WORD kDosErrorInvalidFunction = 1;  // a style this platform does not offer
constexpr WORD kDosErrorFileNotFound = 2;
constexpr WORD kDosErrorPathNotFound = 3;     // also an unmapped drive or a path too long
constexpr WORD kDosErrorTooManyOpenFiles = 4;
constexpr WORD kDosErrorAccessDenied = 5;     // also a directory opened as a file
constexpr WORD kDosErrorInvalidHandle = 6;
constexpr WORD kDosErrorDiskFull = 39;
constexpr WORD kDosErrorGeneralFailure = 31;
constexpr WORD kDosErrorFileExists = 80;

// Whether a failed OpenFile's error says that the name does not exist (the file, or a
// directory on its way, is missing or unmapped), as opposed to a name that exists but could
// not be opened, or that the system could not look up (an I/O error, no permission).
inline bool IsMissingFileError(WORD error) {
  return error == kDosErrorFileNotFound || error == kDosErrorPathNotFound;
}

// Opens, creates or tests the file `name` with `style`: one access mode (OF_READ, OF_WRITE,
// OF_READWRITE) combined with OF_CREATE (create, or empty an existing file; opened for
// reading and writing unless OF_WRITE is given) or OF_EXIST (open and close again), or OF_PARSE
// or OF_DELETE. Share-mode bits are accepted and ignored. Fills `info` with the full DOS path
// name and nErrCode 0 and gives the handle (for OF_EXIST the handle it had, now closed; for
// OF_PARSE and OF_DELETE, 1). On failure gives HFILE_ERROR with the DOS error in nErrCode.
// A bare name (no drive, no separator) with OF_EXIST is looked for in the current directory,
// the Windows directory, the system directory, the program's directory and each directory of
// the PATH, in this order; any other name, and every other style, uses the current directory
// only. A directory never opens as a file. The full path must fit in szPathName. The open never
// blocks: a FIFO or a device is opened without waiting, and stays non-blocking, so that a read
// or write on it fails or falls short rather than waiting. A name that the system cannot look
// up (an I/O error, a directory that may not be searched or listed) fails with that error,
// never with kDosErrorFileNotFound.
HFILE OpenFile(LPCSTR name, OFSTRUCT* info, UINT style);

// Whether the open `file` is a regular file: not a FIFO, a device or a socket.
BOOL IsRegularFile(HFILE file);

// What tells one file from another, and a file from itself once it has changed (a platform
// extension): the device and file number it lives at, its size, and the moment of its last
// change of contents or attributes (the system's change time, which no program can set back).
// Two identities are equal only when all of these are.
struct FileIdentity {
  uint64_t device = 0;
  uint64_t fileNumber = 0;
  int64_t size = 0;
  int64_t changeSeconds = 0;
  int64_t changeNanoseconds = 0;
  bool operator==(const FileIdentity&) const = default;
};

// Reads the identity of the file open as `file`, as the system has it now, into `identity`.
// 0 on success; kDosErrorInvalidHandle for a handle that is not open; another DOS error when
// the system cannot tell.
WORD GetFileIdentity(HFILE file, FileIdentity* identity);

// ---------------------------------------------------------------------------------------------
// Replacing files: what a writer needs to make a file under a name of its own and put it in
// place of another in one step. (Platform extensions; the old platform had none of these.)

// The full DOS path of the file that `dosPath` names once symbolic links are followed to their
// end, into `target`; the name's own full DOS path when it is no link. A link whose target is
// missing names that target (writing through the link would create it). 0 on success;
// kDosErrorPathNotFound when the target's directory is missing, lies on no mapped drive or has
// no DOS form, or the links loop; the error of a failed resolution otherwise.
WORD FollowLinks(LPCSTR dosPath, std::string* target);

// Creates the file `dosPath`, which must not exist yet, and opens it for reading and writing,
// with permission 0666 less the umask. Gives the handle, or HFILE_ERROR with the DOS error in
// `error`: kDosErrorFileExists when a file of that name exists.
HFILE CreateNewFile(LPCSTR dosPath, WORD* error);

// Gives the file `from` the name `to` in one step, replacing the file `to` names, if any; both
// must lie on one host file system (the same directory, to be sure). 0, or the DOS error.
WORD ReplaceFile(LPCSTR from, LPCSTR to);

// What a new file takes over from the file it is made from: its permission bits (set-user-ID,
// set-group-ID and sticky bits included) and its owner and group.
struct FileAccess {
  DWORD mode = 0;  // st_mode & 07777
  DWORD owner = 0;
  DWORD group = 0;
};

// The access of the file that `dosPath` names, symbolic links followed. 0, or the DOS error.
WORD ReadFileAccess(LPCSTR dosPath, FileAccess* access);

// What `dosPath` names, symbolic links followed, found without opening it (opening a device
// can do something): nothing (no such name, a link to a missing file, a directory on the way
// missing), a regular file, or anything else (a directory, a FIFO, a device, a socket).
enum class FileKind { kNone, kRegular, kOther };
FileKind KindOfFile(LPCSTR dosPath);

// ---------------------------------------------------------------------------------------------
// Temporary files: a writer's file under a name of its own until it takes another file's place
// or is removed. (Platform extensions.)
//
// While its maker holds it, a temporary file is locked and marked. The lock is an
// open-file-description lock (F_OFD_SETLK) on a descriptor that the kernel layer keeps open for
// the file's whole life, whatever the maker opens and closes meanwhile; the system drops it
// when the maker ends, however it ends. The mark is the extended attribute
// "user.qorwin.temporary", whose value is the file's own name and inode number, set after the
// lock is taken and taken off before the file takes the other's place. A file that carries its
// mark and whose lock nobody holds was left by a maker that is gone (killed, or its machine
// stopped), and may be removed. A file without its mark never is: a user's own file of such a
// name, a copy of a left file, and every temporary file on a file system without extended
// attributes or locks (which are then never reclaimed).

// Creates the temporary file `dosPath`, which must not exist yet, with permission 0666 less the
// umask, and holds it. Gives its number (0 or more), or -1 with the DOS error in `error`:
// kDosErrorFileExists when a file of that name exists. The maker opens it by its name with
// OpenFile as any other file.
int CreateTemporaryFile(LPCSTR dosPath, WORD* error);

// Puts the temporary file `file` in the place of the file `target` names (replacing it, if
// any; it must lie in the same directory): gives it `access` first when that is not null (the
// owner and group where the system allows: all of it as root, the group alone where this user
// belongs to it; then the bits), takes its mark off, and renames it over the target. With
// durable replacement (below) the file's data is flushed to the disk before the rename, and the
// directory after it. The file is no longer held either way. 0, or the DOS error: the file
// then still lies under its temporary name, unmarked, for RemoveTemporaryFile.
WORD CommitTemporaryFile(int file, LPCSTR target, const FileAccess* access);

// Removes the temporary file `file` by its name (whatever file now has that name) and stops
// holding it. Harmless for a number that is not held.
void RemoveTemporaryFile(int file);

// Removes the temporary files in the directory `directory` (a DOS path) that were left by
// makers that are gone: those whose host names `isOwnKind` accepts, that are regular files
// carrying their mark, and whose lock can be taken. Gives the number removed.
int RemoveStaleTemporaryFiles(LPCSTR directory, bool (*isOwnKind)(std::string_view hostName));

// Whether CommitTemporaryFile flushes the file before the rename and the directory after it,
// so that a power loss after the commit cannot cost the new file (as `gzip --synchronous`
// does). Off unless the platform setting QORWIN_SYNC is "1"; SetDurableReplacement sets it.
bool DurableReplacement();
void SetDurableReplacement(bool durable);

// For a process about to end on a signal: waits for the OpenFile, file creation, commit and
// replacement calls under way, makes every later one of this process wait for ever, and removes
// every temporary file it holds, so that no thread makes or opens a file after the removal.
// Safe on any thread that is not itself in such a call; the caller then ends the process.
void EndFileCreation();

// Makes a write past the process's file size limit fail (it falls short, as on a full disk)
// instead of ending the process with SIGXFSZ. Every program calls it first thing.
void IgnoreFileSizeLimitSignal();

// Moves the file pointer of `file` by `offset` from the start (origin 0), the current position
// (1) or the end (2). Gives the new position, or -1 on failure (a bad handle, a position
// before the start or beyond 2^31 - 1, a FIFO), the position then being unchanged. Until the
// first read or write through the handle, the end is the size the open measured.
LONG _llseek(HFILE file, LONG offset, int origin);

// Reads up to `count` bytes from `file` into `buffer`. Gives the bytes read (fewer only at the
// end of the file), 0 at the end, or HFILE_ERROR seen as UINT (0xFFFF) on failure. A read of
// 65535 bytes cannot be told from a failure.
UINT _lread(HFILE file, void* buffer, UINT count);

// Writes `count` bytes from `buffer` to `file`. Gives `count`, the smaller number written when
// the disk or the file size limit stops the write part way (a short write), or 0xFFFF when
// nothing could be written. A `count` of 0 cuts (or extends) the file to its current position.
UINT _lwrite(HFILE file, const void* buffer, UINT count);

// _lwrite of a count of any size (a huge write): gives `count`, the smaller number written on a
// short write, or HFILE_ERROR (-1) when nothing could be written; a `count` of 0 cuts (or
// extends) the file to its current position and gives 0, and a negative one fails. One call
// costs the system about as much as one _lwrite, so that many small writes gathered into one
// cost a fraction of their own.
LONG _hwrite(HFILE file, const void* buffer, LONG count);

// Closes `file`: 0, or HFILE_ERROR for a handle that is not open.
HFILE _lclose(HFILE file);

// The last-write date and time of the open `file` in the DOS packed form, local time:
// date = (year - 1980) << 9 | month << 5 | day, time = hour << 11 | minute << 5 | second / 2.
// Times before 1980-01-01 00:00:00 give that moment; times after 2107-12-31 23:59:58 give
// that one. 0 on success, kDosErrorInvalidHandle for a handle that is not open.
unsigned _dos_getftime(HFILE file, WORD* date, WORD* time);

// Sets the last-write date and time of the open `file` from the DOS packed form (local time,
// even seconds; fields out of range roll over into the next unit, as the C library's mktime
// does). 0 on success, kDosErrorInvalidHandle for a handle that is not open, another DOS error
// when the host refuses.
unsigned _dos_setftime(HFILE file, WORD date, WORD time);

// ---------------------------------------------------------------------------------------------
// Global memory: movable blocks held by 16-bit handles

constexpr UINT GMEM_FIXED = 0x0000;
constexpr UINT GMEM_MOVEABLE = 0x0002;
constexpr UINT GMEM_ZEROINIT = 0x0040;
constexpr UINT GHND = GMEM_MOVEABLE | GMEM_ZEROINIT;

// Largest block GlobalAlloc gives (as in 386 enhanced mode).
constexpr DWORD kGlobalAllocLimit = 0x00FF0000;

// Allocates a block of `size` bytes (contents undefined unless GMEM_ZEROINIT is given; other
// flags are accepted and ignored). Gives its handle, never 0 for a block, or 0 when memory is
// short, `size` exceeds kGlobalAllocLimit, or no handle is free.
HGLOBAL GlobalAlloc(UINT flags, DWORD size);

// Locks `block` and gives a pointer to its first byte, valid until the matching GlobalUnlock.
// Each call raises the lock count by one. Null for a handle that is not a live block.
void* GlobalLock(HGLOBAL block);

// Lowers the lock count of `block` by one (not below 0) and gives the count that remains:
// 0 once the block is unlocked, and 0 for a handle that is not a live block.
BOOL GlobalUnlock(HGLOBAL block);

// Frees `block`. Gives 0 when it was freed, or `block` itself when it was not: the handle is
// not a live block, or the block is still locked.
HGLOBAL GlobalFree(HGLOBAL block);

// The size of `block` in bytes, 0 for a handle that is not a live block.
DWORD GlobalSize(HGLOBAL block);

// ---------------------------------------------------------------------------------------------
// Profiles

// Reads the value of `key` in `section` of the profile file `fileName` into `buffer` (at most
// `size` - 1 bytes and a zero) and gives the number of bytes copied, the zero not counted.
// Sections and keys are matched without regard to ASCII case, blanks around keys and values
// are trimmed, lines beginning with ';' are comments, lines end with LF or CRLF; the first
// section of a name and the first key of a name count; a value in double quotes loses them.
// A null `key` asks for the names of the section's keys, each ended by a zero and the list by a
// second zero (the count includes every zero but the last; a list cut by the buffer ends with
// two zeros and gives `size` - 2); a null `section` asks for the section names in the same form. `defaultValue` (null meaning "") is
// copied when the file, the section or the key is missing, or the list would be empty (in place
// of a list it is followed by a second zero, and cut to leave room for it).
// A double-byte character is never cut in two. A bare `fileName` (no drive, no separator) is
// taken from the Windows directory; any other name is resolved through the DOS namespace.
// Never writes the file. The reader's whole set of rules is written down in profile_text.h.
int GetPrivateProfileString(LPCSTR section, LPCSTR key, LPCSTR defaultValue, LPSTR buffer,
                            int size, LPCSTR fileName);

// ---------------------------------------------------------------------------------------------
// System flags

constexpr DWORD WF_PMODE = 0x0001;
constexpr DWORD WF_CPU286 = 0x0002;
constexpr DWORD WF_CPU386 = 0x0004;
constexpr DWORD WF_CPU486 = 0x0008;
constexpr DWORD WF_STANDARD = 0x0010;
constexpr DWORD WF_ENHANCED = 0x0020;

// The system's flags: protected mode on a 386 in 386 enhanced mode (WF_PMODE | WF_CPU386 |
// WF_ENHANCED), or standard mode (WF_PMODE | WF_CPU386 | WF_STANDARD) when the setting
// QORWIN_MODE is "standard".
DWORD GetWinFlags();

// ---------------------------------------------------------------------------------------------
// Watching transfers (a platform extension): how a console host shows the progress of an
// operation that reads and writes through _lread and _lwrite.

// A read or a write by _lread, _lwrite or _hwrite.
struct Transfer {
  bool write = false;
  std::string hostPath;  // the file's host path as the system names it now
  LONG position = 0;     // the file pointer before the transfer
  uint32_t count = 0;    // the bytes asked for; for a watcher, the bytes moved
  LONG fileSize = 0;
};

// From now on `watcher` is told of every _lread, _lwrite and _hwrite that moved at least one
// byte, after it, with the file pointer before it and the bytes moved; an empty function ends
// that. Costs nothing while no watcher is set.
void WatchTransfers(std::function<void(const Transfer&)> watcher);

// ---------------------------------------------------------------------------------------------
// Hooks for tests

// (Named qorwin::testing; a test that says `using namespace qorwin;` writes ::testing:: for
// GoogleTest's names.)
namespace testing {

// Reads QORWIN_DRIVES, QORWIN_WINDIR and the host's working directory again, as at the first
// use of the namespace: every drive's current directory and the current drive start afresh.
// Open files stay open.
void ResetDosNamespace();

// The next `count` calls of GlobalAlloc give 0 as if memory were short (0 ends the refusals).
void RefuseNextGlobalAllocs(int count);

// The next `count` calls of GlobalLock on live blocks give null (0 ends the refusals).
void RefuseNextGlobalLocks(int count);

// The number of blocks allocated and not yet freed.
int LiveGlobalBlocks();

// The number of file handles open.
int OpenFileHandles();

// The number of temporary files held (CreateTemporaryFile, not yet committed or removed).
int HeldTemporaryFiles();

// The number of fsync(2) calls the kernel layer made so far.
int SyncCalls();

using qorwin::Transfer;

// Sets how much older than a directory listing the directory's last change must be for a name
// found there in another spelling to be remembered, in place of the file system's worst
// granularity (nothing: as without a test), and gives the setting it had. A test on a file
// system with fine time stamps may set 0 and then wait for the clock to pass the directory's
// change time.
std::optional<std::chrono::nanoseconds> SetChangeTimeMargin(
    std::optional<std::chrono::nanoseconds> margin);

// The number of names remembered in another spelling than the one asked for.
int RememberedNameMatches();

// From now on every _lread, _lwrite or _hwrite for which `fails` gives true fails as if the
// device reported an I/O error (nothing is transferred). An empty function ends the faults.
void FailTransfersWhere(std::function<bool(const Transfer&)> fails);

}  // namespace testing

}  // namespace qorwin
