// Finding the help and the examples beside the program in a build tree and under
// share/gemeinhort/ once installed.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "common/TempVerzeichnis.h"
#include "platform/Programmdaten.h"

using namespace gem;

namespace {

void Datei(const std::string& pfad) {
    std::filesystem::create_directories(std::filesystem::path(pfad).parent_path());
    std::ofstream(pfad) << "x";
}

}  // namespace

TEST(Programmdaten, BuildTreeInstalledAndMissing) {
    test::TempVerzeichnis v;
    // A build tree: the help beside the program.
    Datei(v / "build/bin/GemeinhortDoku.html");
    // An install prefix: program in bin/, help and examples in share/gemeinhort/.
    Datei(v / "usr/bin/gemeinhort");
    Datei(v / "usr/share/gemeinhort/GemeinhortDoku.html");
    Datei(v / "usr/share/gemeinhort/examples/Kurzbeispiel.aut");

    EXPECT_EQ(ProgrammdatenSuchen(v / "build/bin", "GemeinhortDoku.html"), v / "build/bin/");
    EXPECT_EQ(ProgrammdatenSuchen(v / "build/bin/", "GemeinhortDoku.html"), v / "build/bin/");
    EXPECT_EQ(ProgrammdatenSuchen(v / "usr/bin", "GemeinhortDoku.html"),
              v / "usr/share/gemeinhort/");
    EXPECT_EQ(ProgrammdatenSuchen(v / "usr/bin/", "examples"), v / "usr/share/gemeinhort/");
    EXPECT_EQ(ProgrammdatenSuchen(v / "build/bin", "examples"), "");
    EXPECT_EQ(ProgrammdatenSuchen(v / "nirgends", "GemeinhortDoku.html"), "");
}

TEST(Programmdaten, BuildTreeWinsOverAnInstalledCopy) {
    test::TempVerzeichnis v;
    // A checkout inside a prefix that also has the package's files.
    Datei(v / "bin/GemeinhortDoku.html");
    Datei(v / "share/gemeinhort/GemeinhortDoku.html");
    EXPECT_EQ(ProgrammdatenSuchen(v / "bin", "GemeinhortDoku.html"), v / "bin/");
}
