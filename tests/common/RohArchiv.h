// A tar.gz written with libarchive directly, entry by entry, as a hostile or careless tool
// would write it: links, names leaving the folder, special files. Only tests include this.
#pragma once

#include <archive.h>
#include <archive_entry.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace gem::test {

// Describes one archive entry; RohPacken turns a list of them, in list order, into the bytes of a
// compressed archive held in a string. Names and link targets are handed over without any check,
// so repeated names or paths with ".." can be packed.
struct RohEintrag {
    RohEintrag(std::string name, unsigned typ = AE_IFREG, std::string ziel = {},
               std::string hart = {}, std::string daten = "x")
        : Name(std::move(name)),
          Typ(typ),
          Ziel(std::move(ziel)),
          Hart(std::move(hart)),
          Daten(std::move(daten)) {}
    std::string Name;
    unsigned Typ;
    std::string Ziel;  // of a symbolic link
    std::string Hart;  // of a hard link
    std::string Daten;
};

inline std::string RohPacken(const std::vector<RohEintrag>& eintraege) {
    std::unique_ptr<archive, decltype(&archive_write_free)> a(archive_write_new(),
                                                              archive_write_free);
    std::string aus;
    archive_write_set_format_pax_restricted(a.get());
    archive_write_add_filter_gzip(a.get());
    // Turns off padding of the last output block, which would otherwise leave zero bytes after the
    // gzip stream.
    archive_write_set_bytes_in_last_block(a.get(), 1);
    archive_write_open2(
        a.get(), &aus, nullptr,
        [](archive*, void* z, const void* p, size_t n) -> la_ssize_t {
            static_cast<std::string*>(z)->append(static_cast<const char*>(p), n);
            return static_cast<la_ssize_t>(n);
        },
        nullptr, nullptr);
    for (const RohEintrag& r : eintraege) {
        std::unique_ptr<archive_entry, decltype(&archive_entry_free)> e(archive_entry_new(),
                                                                        archive_entry_free);
        archive_entry_set_pathname(e.get(), r.Name.c_str());
        archive_entry_set_filetype(e.get(), r.Typ);
        archive_entry_set_perm(e.get(), 0644);
        if (!r.Ziel.empty()) archive_entry_set_symlink(e.get(), r.Ziel.c_str());
        if (!r.Hart.empty()) archive_entry_set_hardlink(e.get(), r.Hart.c_str());
        // Only a regular file that is no hard link carries bytes. A hard link with the default
        // type and Daten "x" therefore gets size 0 and no data, while a plain file gets size 1.
        // The size must be set before the header is written.
        const bool mitDaten = r.Typ == AE_IFREG && r.Hart.empty();
        archive_entry_set_size(e.get(), mitDaten ? static_cast<la_int64_t>(r.Daten.size()) : 0);
        archive_write_header(a.get(), e.get());
        if (mitDaten) archive_write_data(a.get(), r.Daten.data(), r.Daten.size());
    }
    // Closing flushes the end of the archive and the gzip trailer through the callback into aus,
    // so it must happen before the return; leaving it to the unique_ptr would come too late for
    // the returned string.
    archive_write_close(a.get());
    return aus;
}

}  // namespace gem::test
