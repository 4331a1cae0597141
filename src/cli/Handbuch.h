// The manual page of gemeinhort-cli, written from the command table that also prints
// `gemeinhort-cli --help`: the build makes the page from it, so the two cannot drift apart.
#pragma once

#include <ostream>

namespace gem::cli {

// The page in man(7) markup, UTF-8, German.
void HandbuchSchreiben(std::ostream& aus);

}  // namespace gem::cli
