// Saving an image file atomically: the image is written to a temporary file
// beside the target, flushed to the disk and renamed over the target only
// when complete. On any failure the temporary is removed and the target is
// left as it was.
#include "platform/pelmora/Codecs.h"
#include "platform/pelmora/EncoderInput.h"
#include "platform/pelmora/FakeDiskFull.h"
#include "platform/pelmora/Pelmora2.h"
#include "platform/text/Translate.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <functional>
#include <random>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

namespace pix {

namespace {

std::atomic<long long> fakeDiskBudget{-1};

enum class Writer { Bmp, Jpeg, Png, Pdf, Gif, Tiff, Jp2, Pcx, Tga, Ilbm, None };

struct SaveFormat {
    Writer writer;
    const char* name; // for the "cannot be saved yet" message
};

// Filter entries of GetDIBSaveFilter, 1-based, in the filter's order.
constexpr SaveFormat saveFormats[] = {
    {Writer::Bmp, "BMP"},  {Writer::Bmp, "DIB"},   {Writer::Gif, "GIF"},
    {Writer::Ilbm, "IFF"}, {Writer::Jpeg, "JPEG"}, {Writer::Jpeg, "JPEG"},
    {Writer::Ilbm, "LBM"}, {Writer::Pcx, "PCX"},   {Writer::Bmp, "RLE"}, // written uncompressed
    {Writer::Tga, "TGA"},  {Writer::Tiff, "TIFF"}, {Writer::Jp2, "JPEG 2000"},
    {Writer::Png, "PNG"},  {Writer::Pdf, "PDF"},
};

std::string reasonFor(int error) {
    switch (error) {
    case EACCES:
    case EPERM:
        return Translate("SaveDib", "Zugriff verweigert.");
    case ENOSPC:
    case EDQUOT:
        return Translate("SaveDib", "Kein Speicherplatz mehr auf dem Datenträger.");
    case ENOENT:
    case ENOTDIR:
        return Translate("SaveDib", "Ordner nicht gefunden.");
    case EROFS:
        return Translate("SaveDib", "Datenträger ist schreibgeschützt.");
    case EISDIR:
        return Translate("SaveDib", "Unter diesem Namen gibt es bereits einen Ordner.");
    case ENAMETOOLONG:
        return Translate("SaveDib", "Der Dateiname ist zu lang.");
    case ELOOP:
        return Translate("SaveDib", "Die Verknüpfung führt im Kreis.");
    default: // the system's own text (thread-safe, unlike strerror)
        return std::generic_category().message(error) + ".";
    }
}

std::string failureText(const std::string& fileName, const std::string& reason) {
    return FillIn(Translate("SaveDib", "Die Datei „%1“ konnte nicht gespeichert werden: %2"),
                  {fileName, reason});
}

// Writes through a file descriptor, remembering the first error; honours the
// fake full disk.
struct Sink {
    int fd = -1;
    long long budget = -1;
    int error = 0;
};

ssize_t sinkWrite(void* cookie, const char* buffer, std::size_t size) {
    auto* sink = static_cast<Sink*>(cookie);
    std::size_t done = 0;
    while (done < size) {
        std::size_t chunk = size - done;
        if (sink->budget >= 0) {
            if (sink->budget == 0) {
                sink->error = ENOSPC;
                break;
            }
            chunk = std::min<std::size_t>(chunk, std::size_t(sink->budget));
        }
        const ssize_t n = ::write(sink->fd, buffer + done, chunk);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            sink->error = errno;
            break;
        }
        done += std::size_t(n);
        if (sink->budget >= 0)
            sink->budget -= n;
    }
    if (done < size)
        errno = sink->error;
    return ssize_t(done); // a short count makes the stream report the error
}

// A temporary file beside the target; removed unless committed.
class TempFile final {
public:
    TempFile() = default;
    TempFile(const TempFile&) = delete;
    TempFile& operator=(const TempFile&) = delete;
    ~TempFile() {
        if (stream_ != nullptr)
            std::fclose(stream_); // the stream does not own the descriptor
        if (sink_.fd >= 0)
            ::close(sink_.fd);
        if (!path_.empty())
            ::unlink(path_.c_str());
    }

    // Creates the file with mode 0666 less the umask; returns errno or 0.
    int create(const std::string& directory, const std::string& baseName) {
        // Keep the name well under the file system's limit, cutting only
        // between UTF-8 characters.
        std::string stem = baseName.substr(0, std::min<std::size_t>(baseName.size(), 200));
        while (!stem.empty() && stem.size() < baseName.size() &&
               (static_cast<unsigned char>(baseName[stem.size()]) & 0xC0) == 0x80)
            stem.pop_back();
        std::random_device random;
        static constexpr char letters[] =
            "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
        for (int attempt = 0; attempt < 100; ++attempt) {
            std::string suffix(6, 'x');
            for (char& c : suffix)
                c = letters[random() % (sizeof letters - 1)];
            const std::string path = directory + "/." + stem + "." + suffix + ".tmp";
            const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
            if (fd >= 0) {
                sink_.fd = fd;
                path_ = path;
                return 0;
            }
            if (errno != EEXIST)
                return errno;
        }
        return EEXIST;
    }

    int fd() const { return sink_.fd; }
    const std::string& path() const { return path_; }

    // The stream the encoders write to; nullptr when it cannot be made.
    std::FILE* open(long long budget) {
        sink_.budget = budget;
        cookie_io_functions_t io{};
        io.write = &sinkWrite;
        stream_ = fopencookie(&sink_, "wb", io);
        return stream_;
    }

    // Flushes, syncs and closes; returns errno or 0.
    int finish() {
        int error = 0;
        if (std::fflush(stream_) != 0 || std::ferror(stream_))
            error = EIO;
        if (std::fclose(stream_) != 0)
            error = EIO;
        stream_ = nullptr;
        if (sink_.error != 0)
            error = sink_.error;
        if (error == 0 && ::fsync(sink_.fd) != 0)
            error = errno;
        if (::close(sink_.fd) != 0 && error == 0)
            error = errno;
        sink_.fd = -1;
        return error;
    }

    int writeError() const { return sink_.error; }

    // After a successful rename the file is the target; nothing to remove.
    void committed() { path_.clear(); }

private:
    Sink sink_;
    std::FILE* stream_ = nullptr;
    std::string path_;
};

// Links followed before giving up, as the system does.
constexpr int kMaxLinkHops = 40;

std::string folderOf(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
}

// The file to replace: symbolic links are followed, each relative one from its
// own folder, so that the links stay links and the file at the end of the
// chain gets the image, also when it does not exist yet. errno or 0.
int resolveTarget(const std::string& fileName, std::string& target) {
    std::string path = fileName;
    for (int hop = 0; hop <= kMaxLinkHops; ++hop) {
        struct stat st {};
        if (::lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) {
            target = path;
            return 0;
        }
        std::string next(PATH_MAX, '\0');
        const ssize_t length = ::readlink(path.c_str(), next.data(), next.size());
        if (length < 0)
            return errno;
        if (length == 0 || std::size_t(length) == next.size())
            return ENAMETOOLONG;
        next.resize(std::size_t(length));
        path = next.front() == '/' ? next : folderOf(path) + "/" + next;
    }
    return ELOOP;
}

bool isFolder(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

void syncDirectory(const std::string& directory) {
    const int fd = ::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd); // best effort: the data itself is already on the disk
        ::close(fd);
    }
}

bool encode(Writer writer, const TDib& dib, std::FILE* file, const SaveOptions& options,
            std::string* reason) {
    switch (writer) {
    case Writer::Bmp:
        return detail::EncodeBmp(dib, file, options.dotsPerInch, reason);
    case Writer::Jpeg:
        return detail::EncodeJpeg(dib, file, options.dotsPerInch, options.jpegQuality, reason);
    case Writer::Png:
        return detail::EncodePng(dib, file, options.dotsPerInch, reason);
    case Writer::Pdf:
        return detail::EncodePdf(dib, file, options.dotsPerInch, options.pageWidthMm,
                                 options.pageHeightMm, reason);
    case Writer::Gif:
        return detail::EncodeGif(dib, file, reason);
    case Writer::Tiff:
        return detail::EncodeTiff(dib, file, options.dotsPerInch, reason);
    case Writer::Jp2:
        return detail::EncodeJp2(dib, file, options.dotsPerInch, reason);
    case Writer::Pcx:
        return detail::EncodePcx(dib, file, options.dotsPerInch, reason);
    case Writer::Tga:
        return detail::EncodeTga(dib, file, reason);
    case Writer::Ilbm:
        return detail::EncodeIlbm(dib, file, options.dotsPerInch, reason);
    case Writer::None:
        break;
    }
    return false;
}

} // namespace

namespace detail {
bool EncodeEntry(const TDib& dib, std::FILE* file, const SaveOptions& options,
                 std::string* reason) {
    if (options.filterIndex < 1 || options.filterIndex > int(std::size(saveFormats)))
        return false;
    return encode(saveFormats[options.filterIndex - 1].writer, dib, file, options, reason);
}

void SetFakeDiskFullAfter(long long bytes) {
    fakeDiskBudget = bytes < 0 ? -1 : bytes;
}
} // namespace detail

namespace {

using EncodeBody = std::function<bool(std::FILE* stream, std::string* reason)>;

bool saveThrough(const std::string& name, const EncodeBody& body, std::string& message);

bool save(const TDib& dib, const char* fileName, const SaveOptions& options, std::string& message) {
    if (dib.Bits == nullptr || dib.Info == nullptr) {
        message = Translate("SaveDib", "Es ist kein Bild zum Speichern vorhanden.");
        return false;
    }
    if (fileName == nullptr || *fileName == '\0') {
        message = Translate("SaveDib", "Es wurde kein Dateiname angegeben.");
        return false;
    }
    const std::string name = fileName;
    constexpr int formatCount = int(std::size(saveFormats));
    if (options.filterIndex < 1 || options.filterIndex > formatCount) {
        message = failureText(name, Translate("SaveDib", "Unbekannter Dateityp."));
        return false;
    }
    const SaveFormat& format = saveFormats[options.filterIndex - 1];
    if (format.writer == Writer::None) {
        message =
            FillIn(Translate("SaveDib", "Das Format „%1“ kann noch nicht gespeichert werden."),
                   {format.name});
        return false;
    }
    return saveThrough(
        name,
        [&](std::FILE* stream, std::string* reason) {
            return encode(format.writer, dib, stream, options, reason);
        },
        message);
}

bool saveEncoded(const std::vector<std::uint8_t>& bytes, const char* fileName,
                 std::string& message) {
    if (fileName == nullptr || *fileName == '\0') {
        message = Translate("SaveDib", "Es wurde kein Dateiname angegeben.");
        return false;
    }
    return saveThrough(
        fileName,
        [&](std::FILE* stream, std::string* reason) {
            return detail::writeEncodedFile(bytes, stream, *reason);
        },
        message);
}

// The atomic write itself: body fills the temporary file's stream.
bool saveThrough(const std::string& name, const EncodeBody& body, std::string& message) {
    std::string target;
    if (const int error = resolveTarget(name, target); error != 0) {
        message = failureText(name, reasonFor(error));
        return false;
    }
    const std::string directory = folderOf(target);
    if (target != name && !isFolder(directory)) {
        message = failureText(
            name, FillIn(Translate("SaveDib",
                                   "Die Verknüpfung zeigt in den Ordner „%1“, den es nicht gibt."),
                         {directory}));
        return false;
    }
    const std::size_t slash = target.rfind('/');
    const std::string baseName = slash == std::string::npos ? target : target.substr(slash + 1);
    if (baseName.empty()) {
        message = failureText(name, reasonFor(EISDIR));
        return false;
    }
    struct stat existing {};
    const bool exists = ::stat(target.c_str(), &existing) == 0;
    if (exists && S_ISDIR(existing.st_mode)) {
        message = failureText(name, reasonFor(EISDIR));
        return false;
    }
    // Renaming would replace a write-protected file too; refuse as writing
    // into it would.
    if (exists && ::access(target.c_str(), W_OK) != 0) {
        message = failureText(name, reasonFor(errno));
        return false;
    }

    TempFile temp;
    if (const int error = temp.create(directory, baseName); error != 0) {
        message = failureText(name, reasonFor(error));
        return false;
    }
    if (exists) {
        // Keep the replaced file's owner and group where allowed. Someone
        // else's file in a shared group keeps at least its group, or its
        // owner could no longer open it; the mode is set after the owner,
        // whose change may clear set-id bits.
        if (::fchown(temp.fd(), existing.st_uid, existing.st_gid) != 0 &&
            ::fchown(temp.fd(), static_cast<uid_t>(-1), existing.st_gid) != 0) {
            // Not a member of the file's group: the new file stays ours.
        }
        ::fchmod(temp.fd(), existing.st_mode & 07777);
    }
    std::FILE* stream = temp.open(fakeDiskBudget.load());
    if (stream == nullptr) {
        message = failureText(name, reasonFor(errno));
        return false;
    }
    std::string reason;
    const bool encoded = body(stream, &reason);
    const int finishError = temp.finish();
    if (!encoded || finishError != 0) {
        // A write error says more than the encoder's general complaint.
        const int error = temp.writeError() != 0 ? temp.writeError() : finishError;
        message = failureText(name, error != 0 ? reasonFor(error) : reason);
        return false;
    }
    if (::rename(temp.path().c_str(), target.c_str()) != 0) {
        message = failureText(name, reasonFor(errno));
        return false;
    }
    temp.committed();
    syncDirectory(directory);
    return true;
}

} // namespace

bool SaveDib(const TDib& dib, const char* fileName, const SaveOptions& options,
             std::string* errorMessage) {
    std::string ignored;
    std::string& message = errorMessage != nullptr ? *errorMessage : ignored;
    message.clear();
    try {
        return save(dib, fileName, options, message);
    } catch (...) { // memory short; the temporary file has been removed
        message = Translate("SaveDib", "Zum Speichern ist nicht genug Arbeitsspeicher frei.");
        return false;
    }
}

bool SaveEncodedFile(const std::vector<std::uint8_t>& bytes, const char* fileName,
                     std::string* errorMessage) {
    std::string ignored;
    std::string& message = errorMessage != nullptr ? *errorMessage : ignored;
    message.clear();
    try {
        return saveEncoded(bytes, fileName, message);
    } catch (...) { // memory short; the temporary file has been removed
        message = Translate("SaveDib", "Zum Speichern ist nicht genug Arbeitsspeicher frei.");
        return false;
    }
}

} // namespace pix
