// Writes the manual page of gemeinhort-cli to the file named on the command line; run by
// the build.
#include <fstream>
#include <iostream>

#include "cli/Handbuch.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "Aufruf: gem-handbuch DATEI\n";
        return 2;
    }
    std::ofstream aus(argv[1], std::ios::binary);
    gem::cli::HandbuchSchreiben(aus);
    aus.close();
    if (!aus) {
        std::cerr << "gem-handbuch: " << argv[1] << " konnte nicht geschrieben werden.\n";
        return 1;
    }
    return 0;
}
