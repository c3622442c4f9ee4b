#include "runtime/bundles/content_bundle.h"

#include "core/futures/future.h"
#include "core/throw_error.h"
#include "engine/content/content_error.h"
#include "runtime/threading/routine_executor.h"

#include <algorithm>
#include <fmt/core.h>
#include <memory>
#include <mutex>
#include <optional>
#include <sys/stat.h>
#include <zip.h>

namespace ZuRuntime {
namespace {

constexpr std::string_view corrupted = "Asset bundle corrupted";

/// Midnight of 1 January 2000, so that the archive's bytes depend only on the files.
constexpr time_t fixedTime = 946684800;

/// What tells a file at a path from another laid there since.
struct FileIdentity {
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = -1;
    std::int64_t modified = 0;
    bool operator==(const FileIdentity&) const = default;
};

/// None for a file that is not there.
std::optional<FileIdentity> identityOf(const std::string& path) {
    struct stat status {};
    if (::stat(path.c_str(), &status) != 0)
        return std::nullopt;
    return FileIdentity{status.st_dev, status.st_ino, status.st_size,
                        status.st_mtim.tv_sec * 1'000'000'000 + status.st_mtim.tv_nsec};
}

} // namespace

/// The bundle's archive, which every thread reads through in turn. Opening an archive reads its whole directory, which
/// for a bundle of hundreds of files costs far more than reading one of them, so a read on another thread takes the
/// bundle's own rather than open one.
struct ContentBundle::Archive {
    ~Archive() {
        if (zip)
            zip_discard(zip);
    }
    zip_t* zip = nullptr;
    std::mutex reading;
    std::string path;                     // the file that it reads from, if it does
    std::optional<FileIdentity> openedOn; // that file as it was when opened
};

ContentBundle::~ContentBundle() = default;

std::shared_ptr<ContentBundle> ContentBundle::fromBytes(Bytes bytes) {
    std::shared_ptr<ContentBundle> bundle(new ContentBundle());
    bundle->bytes = std::move(bytes);
    bundle->view = bundle->bytes;
    bundle->openBytes();
    return bundle;
}

void ContentBundle::openBytes() {
    archive = std::make_shared<Archive>();
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t* source = zip_source_buffer_create(view.data(), view.size(), 0, &error);
    if (source)
        archive->zip = zip_open_from_source(source, ZIP_RDONLY, &error);
    zip_error_fini(&error);
    if (!archive->zip) {
        if (source)
            zip_source_free(source);
        throwError<FormatException>(std::string(corrupted));
    }
    indexEntries();
}

std::shared_ptr<ContentBundle> ContentBundle::fromFile(const std::string& path) {
    if (!Files::exists(path) || Files::isDirectory(path))
        throwError<FileNotFoundException>("There is no bundle " + path);
    std::shared_ptr<ContentBundle> bundle(new ContentBundle());
    bundle->archive = std::make_shared<Archive>();
    bundle->archive->path = path;
    bundle->archive->openedOn = identityOf(path);
    int error = 0;
    bundle->archive->zip = zip_open(path.c_str(), ZIP_RDONLY, &error);
    if (!bundle->archive->zip) {
        if (error == ZIP_ER_OPEN || error == ZIP_ER_READ)
            throwError<IOException>("Cannot read the bundle " + path);
        throwError<FormatException>(std::string(corrupted));
    }
    bundle->indexEntries();
    return bundle;
}

void ContentBundle::indexEntries() {
    const zip_int64_t count = zip_get_num_entries(archive->zip, 0);
    indices.reserve(static_cast<std::size_t>(std::max<zip_int64_t>(count, 0)));
    for (zip_int64_t index = 0; index < count; ++index) {
        const char* name = zip_get_name(archive->zip, static_cast<zip_uint64_t>(index), ZIP_FL_ENC_RAW);
        if (!name)
            throwError<FormatException>(std::string(corrupted));
        indices.emplace(name, static_cast<std::uint64_t>(index));
    }
}

bool ContentBundle::has(const std::string& file) const {
    return indices.contains(file);
}

namespace {

/// The entry numbered `index` of `zip`, or nothing when it cannot be read.
std::optional<std::string> readEntry(zip_t* zip, std::uint64_t index) {
    zip_stat_t stat;
    zip_file_t* entry = nullptr;
    if (zip_stat_index(zip, index, 0, &stat) != 0 || !(stat.valid & ZIP_STAT_SIZE) ||
        !(entry = zip_fopen_index(zip, index, 0)))
        return std::nullopt;
    std::string content(stat.size, '\0');
    const zip_int64_t read = zip_fread(entry, content.data(), stat.size);
    zip_fclose(entry);
    if (read != static_cast<zip_int64_t>(stat.size))
        return std::nullopt;
    return content;
}

} // namespace

std::string ContentBundle::read(const std::string& file) const {
    const auto found = indices.find(file);
    if (found == indices.end())
        throw Engine::ContentError(fmt::format("'{}' is not in the bundle", file));
    const std::lock_guard lock(archive->reading);
    if (std::optional<std::string> content = readEntry(archive->zip, found->second))
        return std::move(*content);
    throw Engine::ContentError(fmt::format("'{}' cannot be read from its bundle", file));
}

std::function<std::string()> ContentBundle::readLater(const std::string& file) const {
    const auto found = indices.find(file);
    if (archive->path.empty() || found == indices.end())
        return IFileSource::readLater(file);
    return [archive = archive, file, index = found->second] {
        std::optional<std::string> content;
        if (archive->openedOn && identityOf(archive->path) == archive->openedOn) {
            const std::lock_guard lock(archive->reading);
            content = readEntry(archive->zip, index);
        } else {
            // A file laid in the bundle's place since holds other entries, so it is read only where it holds this one.
            int error = 0;
            const std::unique_ptr<zip_t, decltype(&zip_discard)> zip(
                zip_open(archive->path.c_str(), ZIP_RDONLY, &error), zip_discard);
            if (const char* name = zip ? zip_get_name(zip.get(), index, ZIP_FL_ENC_RAW) : nullptr; name && name == file)
                content = readEntry(zip.get(), index);
        }
        if (!content)
            throw Engine::ContentError(fmt::format("'{}' cannot be read from its bundle", file));
        return std::move(*content);
    };
}

std::vector<std::string> ContentBundle::files() const {
    std::vector<std::string> names;
    names.reserve(indices.size());
    for (const auto& [name, index] : indices)
        names.push_back(name);
    std::sort(names.begin(), names.end());
    return names;
}

Bytes ContentBundle::pack(const std::vector<std::pair<std::string, std::string>>& files) {
    std::vector<const std::pair<std::string, std::string>*> sorted;
    sorted.reserve(files.size());
    for (const auto& file : files)
        sorted.push_back(&file);
    std::sort(sorted.begin(), sorted.end(), [](auto* a, auto* b) { return a->first < b->first; });

    zip_error_t error;
    zip_error_init(&error);
    zip_source_t* target = zip_source_buffer_create(nullptr, 0, 0, &error);
    zip_t* zip = target ? zip_open_from_source(target, ZIP_TRUNCATE, &error) : nullptr;
    zip_error_fini(&error);
    if (!zip) {
        if (target)
            zip_source_free(target);
        throwError<IOException>("cannot make a bundle");
    }
    zip_source_keep(target);
    const auto fail = [&](const std::string& what) {
        zip_discard(zip);
        zip_source_free(target);
        throwError<IOException>("cannot make a bundle: " + what);
    };
    for (const auto* file : sorted) {
        zip_source_t* content = zip_source_buffer(zip, file->second.data(), file->second.size(), 0);
        const zip_int64_t index =
            content ? zip_file_add(zip, file->first.c_str(), content, ZIP_FL_ENC_UTF_8) : zip_int64_t(-1);
        if (index < 0) {
            if (content)
                zip_source_free(content);
            fail(file->first);
        }
        // Stored as they are: most are pictures and sounds already, and reading them needs no unpacking.
        if (zip_set_file_compression(zip, static_cast<zip_uint64_t>(index), ZIP_CM_STORE, 0) != 0 ||
            zip_file_set_mtime(zip, static_cast<zip_uint64_t>(index), fixedTime, 0) != 0)
            fail(file->first);
    }
    if (zip_close(zip) != 0)
        fail(zip_strerror(zip));

    Bytes bytes;
    zip_stat_t stat;
    if (zip_source_stat(target, &stat) == 0 && zip_source_open(target) == 0) {
        bytes.resize(stat.size);
        const zip_int64_t read = zip_source_read(target, bytes.data(), stat.size);
        zip_source_close(target);
        if (read != static_cast<zip_int64_t>(stat.size))
            bytes.clear();
    }
    zip_source_free(target);
    if (bytes.empty() && !sorted.empty())
        throwError<IOException>("cannot read back a bundle");
    return bytes;
}

Future<ContentBundlePtr> AssetBundleHelper::loadAssetBundleFromMemory(const Future<Bytes>& data) {
    return RoutineExecutor::instance()
        .nextStep()
        .flatmap([data](const Nothing&) { return data; })
        // Not over `data` itself: a callback that waits for the bytes and holds their future keeps it alive for
        // as long as it waits, and a download that never ends would never let either go.
        .tryMap([](const Bytes& bytes) { return ContentBundle::fromBytes(bytes); });
}

Future<ContentBundlePtr> AssetBundleHelper::loadAssetBundleFromMemory(Bytes data) {
    auto shared = std::make_shared<Bytes>(std::move(data));
    return RoutineExecutor::instance().nextStep().tryMap(
        [shared] { return ContentBundle::fromBytes(std::move(*shared)); });
}

} // namespace ZuRuntime
