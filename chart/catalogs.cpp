// catalogs: the compiled message catalogs read in place, and iso-codes'
// table of the countries.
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
        std::uint32_t value;
        std::memcpy(&value, data_ + at, sizeof value);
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

// Calls `visit(catalog)` for each catalog named `file` of the directory,
// in the order of catalog_paths.
template <typename Visit>
void each_catalog(const char* file, const char* directory, Visit visit)
{
    for (const std::string& path : catalog_paths(file, directory)) {
        Mapped mapped(path);
        visit(Catalog(mapped));
    }
}

void add_once(std::vector<std::string>& list, std::string_view value)
{
    if (std::find(list.begin(), list.end(), value) == list.end())
        list.emplace_back(value);
}

// Whether a text of a catalog has one of the two keys.  Most texts are
// passed over by the first byte of their key, which the first character
// gives, before the whole key is made.
bool has_key(std::string_view text, std::string_view key, std::string_view spelled)
{
    char lead = key_lead(text);
    if (lead != '\0' && lead != key.front())
        return false;
    std::string plain = name_key(text);
    if (plain == key || plain == spelled)
        return true;
    std::string written = name_key(text, true);
    return written == key || written == spelled;
}

// The table of iso-codes, a JSON array of objects whose members are
// strings, read as far as it is in that form.
class Table {
public:
    // The objects are those of the first array.
    explicit Table(std::string text) : text_(std::move(text)), at_(text_.find('[')) {}

    // The next object's members "alpha_2", "name", "official_name" and
    // "common_name" into `code` and `names`; false at the end.
    bool next(std::string& code, std::vector<std::string>& names)
    {
        code.clear();
        names.clear();
        if (at_ == std::string::npos)
            return false;
        at_ = text_.find('{', at_);
        if (at_ == std::string::npos)
            return false;
        ++at_;
        for (;;) {
            skip_blanks();
            if (at_ >= text_.size() || text_[at_] == '}')
                break;
            std::string key;
            std::string value;
            if (!string(key))
                return false;
            skip_blanks();
            if (at_ >= text_.size() || text_[at_] != ':')
                return false;
            ++at_;
            skip_blanks();
            if (!string(value))
                return false;
            if (key == "alpha_2")
                code = value;
            else if (key == "name" || key == "official_name" || key == "common_name")
                names.push_back(value);
            skip_blanks();
            if (at_ < text_.size() && text_[at_] == ',')
                ++at_;
        }
        return true;
    }

private:
    void skip_blanks()
    {
        while (at_ < text_.size() && (text_[at_] == ' ' || text_[at_] == '\n' ||
                                      text_[at_] == '\r' || text_[at_] == '\t'))
            ++at_;
    }
    // A string in double quotes; an escape other than of a quote or a
    // backslash ends the reading (the table has none).
    bool string(std::string& out)
    {
        if (at_ >= text_.size() || text_[at_] != '"')
            return false;
        for (++at_; at_ < text_.size(); ++at_) {
            char c = text_[at_];
            if (c == '"') {
                ++at_;
                return true;
            }
            if (c == '\\') {
                if (++at_ >= text_.size() || (text_[at_] != '"' && text_[at_] != '\\'))
                    return false;
                c = text_[at_];
            }
            out += c;
        }
        return false;
    }

    std::string text_;
    std::size_t at_;
};

}  // namespace

std::vector<std::string> catalog_paths(const char* file, const char* directory)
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
        paths.push_back(std::string(directory) + "/" + language + "/LC_MESSAGES/" + file);
    return paths;
}

std::vector<std::string> catalog_paths()
{
    std::vector<std::string> paths = catalog_paths(town_catalog, locale_directory);
    for (std::string& path : catalog_paths(country_catalog, locale_directory))
        paths.push_back(std::move(path));
    paths.push_back(std::string(iso_codes_directory) + "/json/iso_3166-1.json");
    return paths;
}

std::vector<std::string> translated_ids(std::string_view key, std::string_view spelled,
                                        const char* directory)
{
    std::vector<std::string> ids;
    if (key.empty())
        return ids;
    each_catalog(town_catalog, directory, [&](const Catalog& catalog) {
        for (std::uint32_t i = 0; i < catalog.count(); ++i) {
            std::string_view id = catalog.key(i);
            // The header's key is empty; every other key is an id.
            if (!id.empty() && has_key(catalog.text(i), key, spelled))
                add_once(ids, id);
        }
    });
    return ids;
}

std::vector<std::pair<std::string, std::string>> all_translations(const char* directory)
{
    std::vector<std::pair<std::string, std::string>> all;
    each_catalog(town_catalog, directory, [&](const Catalog& catalog) {
        for (std::uint32_t i = 0; i < catalog.count(); ++i) {
            std::string_view id = catalog.key(i);
            if (id.empty())
                continue;
            std::string plain = name_key(catalog.text(i));
            std::string spelled = name_key(catalog.text(i), true);
            if (spelled != plain)
                all.emplace_back(std::move(spelled), std::string(id));
            all.emplace_back(std::move(plain), std::string(id));
        }
    });
    std::sort(all.begin(), all.end());
    all.erase(std::unique(all.begin(), all.end()), all.end());
    return all;
}

std::vector<std::string> translated_countries(std::string_view key, std::string_view spelled,
                                              const char* directory)
{
    std::vector<std::string> names;
    if (key.empty())
        return names;
    each_catalog(country_catalog, directory, [&](const Catalog& catalog) {
        for (std::uint32_t i = 0; i < catalog.count(); ++i) {
            std::string_view english = catalog.key(i);
            if (!english.empty() && has_key(catalog.text(i), key, spelled))
                add_once(names, english);
        }
    });
    return names;
}

std::vector<std::pair<std::string, std::string>> all_country_translations(const char* directory)
{
    std::vector<std::pair<std::string, std::string>> all;
    each_catalog(country_catalog, directory, [&](const Catalog& catalog) {
        for (std::uint32_t i = 0; i < catalog.count(); ++i) {
            std::string_view english = catalog.key(i);
            if (english.empty())
                continue;
            std::string plain = name_key(catalog.text(i));
            std::string spelled = name_key(catalog.text(i), true);
            if (spelled != plain)
                all.emplace_back(std::move(spelled), std::string(english));
            all.emplace_back(std::move(plain), std::string(english));
        }
    });
    std::sort(all.begin(), all.end());
    all.erase(std::unique(all.begin(), all.end()), all.end());
    return all;
}

std::size_t longest_text(const char* file, const char* directory)
{
    std::size_t longest = 0;
    each_catalog(file, directory, [&](const Catalog& catalog) {
        // The header, whose key is empty, names nothing.
        for (std::uint32_t i = 0; i < catalog.count(); ++i) {
            if (!catalog.key(i).empty())
                longest = std::max({longest, catalog.key(i).size(), catalog.text(i).size()});
        }
    });
    return longest;
}

std::vector<std::pair<std::string, std::string>> iso_country_names(const char* directory)
{
    std::vector<std::pair<std::string, std::string>> names;
    // The table is about 100 KB; anything much larger is no such table.
    constexpr std::size_t most = 4 << 20;
    std::string path = std::string(directory) + "/json/iso_3166-1.json";
    Mapped mapped(path);
    if (mapped.data() == nullptr || mapped.size() > most)
        return names;
    Table table(std::string(reinterpret_cast<const char*>(mapped.data()), mapped.size()));
    std::string code;
    std::vector<std::string> english;
    while (table.next(code, english)) {
        if (code.size() != 2)
            continue;
        for (std::string& name : english)
            names.emplace_back(std::move(name), code);
    }
    return names;
}

}  // namespace chart
