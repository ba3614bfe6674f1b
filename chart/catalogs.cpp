// catalogs: the compiled message catalogs read in place.
//
// A catalog begins with a magic number (in the byte order of the machine
// that wrote it), a revision, the number of messages N and the offsets of
// two tables of N (length, offset) pairs: the keys and their texts.
#include "catalogs.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include "fold.h"

namespace chart {

namespace {

// A catalog mapped into memory for as long as it is looked at.
class Mapped {
public:
    explicit Mapped(const std::string& path)
    {
        int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
        if (fd < 0)
            return;
        struct stat info {};
        if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && info.st_size > 28) {
            void* at = ::mmap(nullptr, static_cast<std::size_t>(info.st_size), PROT_READ,
                              MAP_PRIVATE, fd, 0);
            if (at != MAP_FAILED) {
                data_ = static_cast<const unsigned char*>(at);
                size_ = static_cast<std::size_t>(info.st_size);
            }
        }
        ::close(fd);
    }
    ~Mapped()
    {
        if (data_ != nullptr)
            ::munmap(const_cast<unsigned char*>(data_), size_);
    }
    Mapped(const Mapped&) = delete;
    Mapped& operator=(const Mapped&) = delete;

    const unsigned char* data() const { return data_; }
    std::size_t size() const { return size_; }

private:
    const unsigned char* data_ = nullptr;
    std::size_t size_ = 0;
};

// The messages of one catalog: key and text of message i.
class Catalog {
public:
    explicit Catalog(const Mapped& file) : data_(file.data()), size_(file.size())
    {
        if (data_ == nullptr)
            return;
        std::uint32_t magic = word(0);
        if (magic == 0xde120495)
            swapped_ = true;
        else if (magic != 0x950412de)
            return;
        count_ = word(8);
        keys_ = word(12);
        texts_ = word(16);
        if (keys_ > size_ || texts_ > size_ || count_ > (size_ - keys_) / 8 ||
            count_ > (size_ - texts_) / 8)
            count_ = 0;
    }

    std::uint32_t count() const { return count_; }
    std::string_view key(std::uint32_t i) const { return string_at(keys_ + 8 * i); }
    std::string_view text(std::uint32_t i) const { return string_at(texts_ + 8 * i); }

private:
    std::uint32_t word(std::size_t at) const
    {
        std::uint32_t value = 0;
        std::memcpy(&value, data_ + at, 4);
        return swapped_ ? __builtin_bswap32(value) : value;
    }
    std::string_view string_at(std::size_t entry) const
    {
        std::uint32_t length = word(entry);
        std::uint32_t offset = word(entry + 4);
        if (offset > size_ || length > size_ - offset)
            return {};
        return std::string_view(reinterpret_cast<const char*>(data_ + offset), length);
    }

    const unsigned char* data_;
    std::size_t size_;
    bool swapped_ = false;
    std::uint32_t count_ = 0;
    std::uint32_t keys_ = 0;
    std::uint32_t texts_ = 0;
};

// Calls `visit(catalog)` for each catalog of the directory, in the order
// of catalog_paths.
template <typename Visit>
void each_catalog(const char* directory, Visit visit)
{
    for (const std::string& path : catalog_paths(directory)) {
        Mapped file(path);
        visit(Catalog(file));
    }
}

void add_once(std::vector<std::string>& list, std::string_view value)
{
    if (std::find(list.begin(), list.end(), value) == list.end())
        list.emplace_back(value);
}

}  // namespace

std::vector<std::string> catalog_paths(const char* directory)
{
    // In the order of the languages' names, so that a run's results do not
    // depend on the directory's order.
    std::vector<std::string> languages;
    if (DIR* dir = ::opendir(directory)) {
        while (const dirent* entry = ::readdir(dir)) {
            if (entry->d_name[0] != '.')
                languages.emplace_back(entry->d_name);
        }
        ::closedir(dir);
    }
    std::sort(languages.begin(), languages.end());
    std::vector<std::string> paths;
    for (const std::string& language : languages)
        paths.push_back(std::string(directory) + "/" + language + "/LC_MESSAGES/geonames.mo");
    return paths;
}

std::vector<std::string> translated_ids(std::string_view folded, const char* directory)
{
    std::vector<std::string> ids;
    if (folded.empty())
        return ids;
    each_catalog(directory, [&](const Catalog& catalog) {
        for (std::uint32_t i = 0; i < catalog.count(); ++i) {
            std::string_view key = catalog.key(i);
            // The header's key is empty; every other key is an id.
            if (!key.empty() && folds_to(catalog.text(i), folded))
                add_once(ids, key);
        }
    });
    return ids;
}

std::vector<std::pair<std::string, std::string>> all_translations(const char* directory)
{
    std::vector<std::pair<std::string, std::string>> all;
    each_catalog(directory, [&](const Catalog& catalog) {
        for (std::uint32_t i = 0; i < catalog.count(); ++i) {
            std::string_view key = catalog.key(i);
            if (!key.empty())
                all.emplace_back(fold(catalog.text(i)), std::string(key));
        }
    });
    std::sort(all.begin(), all.end());
    all.erase(std::unique(all.begin(), all.end()), all.end());
    return all;
}

}  // namespace chart
