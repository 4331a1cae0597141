// Archives of files, written and read with libarchive: gzip-compressed tar (".tar.gz"),
// which every computer opens. An archive is built and taken apart in memory and goes to
// and from the disk through the file-system interface, so it is written atomically like
// every other file and a test can fail its write.
//
// An archive handed in from outside is hostile until checked: reading it yields only plain
// files under relative names that stay inside the folder they would be unpacked into; a
// link of either kind, an absolute name, a ".." step, a device or any other special entry
// refuses the whole archive, as does a size beyond the limit given. Nothing of a refused
// archive is handed out.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Dateisystem.h"

namespace gem {

// A damaged, foreign or hostile archive; the message is a German sentence naming it.
class ArchivFehler : public DateiFehler {
  public:
    using DateiFehler::DateiFehler;
};

struct ArchivEintrag {
    std::string Name;   // relative, "/" between folders, UTF-8
    std::string Daten;  // the file's bytes
};

// The ".tar.gz" bytes of the entries in their order, each a plain file readable by all,
// dated `zeit` (seconds since 1970, UTC). Throws ArchivFehler when libarchive refuses.
std::string ArchivPacken(const std::vector<ArchivEintrag>& eintraege, std::int64_t zeit);

// The entries of ".tar.gz" bytes, checked as above. `name` names the archive in messages;
// `hoechstens` bounds the bytes of all entries together (and the number of entries by a
// thousandth of it), so a small file cannot unpack into more than the memory allows.
// `nurErster` stops after the first plain file. Throws ArchivFehler.
std::vector<ArchivEintrag> ArchivEntpacken(std::string_view bytes, const std::string& name,
                                           std::uint64_t hoechstens, bool nurErster = false);

// The same for an archive file, read through `fs`. A missing file is an ArchivFehler.
std::vector<ArchivEintrag> ArchivLesen(const Dateisystem& fs, const std::string& datei,
                                       std::uint64_t hoechstens, bool nurErster = false);

// True when `name` is relative and none of its steps leaves the folder it starts in:
// not empty, no leading "/", no "." or ".." step, no empty step, no NUL or backslash.
bool IstEingeschlossenerName(std::string_view name);

}  // namespace gem
