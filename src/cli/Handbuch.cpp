#include "cli/Handbuch.h"

#include <sstream>
#include <string>
#include <vector>

#include "GemVersion.h"
#include "cli/Kommandozeile_internal.h"

namespace gem::cli {

namespace {

// Text for the page: a backslash would start an escape, a leading dot or apostrophe a
// request, and a plain "-" may be set as a hyphen that breaks copied options.
std::string Roff(const std::string& text) {
    std::string r;
    for (char c : text) {
        if (c == '\\')
            r += "\\e";
        else if (c == '-')
            r += "\\-";
        else
            r += c;
    }
    if (!r.empty() && (r[0] == '.' || r[0] == '\'')) r.insert(0, "\\&");
    return r;
}

std::vector<std::string> Zeilen(const std::string& text) {
    std::vector<std::string> zeilen;
    std::istringstream ein(text);
    for (std::string z; std::getline(ein, z);) zeilen.push_back(z);
    return zeilen;
}

// The help texts are laid out for a terminal: plain lines form running text that the page
// may fill anew; indented lines are tables of options and fields and keep their layout.
void Absatz(std::ostream& aus, const std::string& text) {
    bool eingerueckt = false;
    for (const std::string& z : Zeilen(text)) {
        const bool tabelle = z.rfind("  ", 0) == 0;
        if (tabelle != eingerueckt) aus << (tabelle ? ".PP\n.nf\n" : ".fi\n.PP\n");
        eingerueckt = tabelle;
        aus << Roff(z) << "\n";
    }
    if (eingerueckt) aus << ".fi\n";
}

}  // namespace

void HandbuchSchreiben(std::ostream& aus) {
    aus << "'\\\" -*- coding: UTF-8 -*-\n"
        << ".TH GEMEINHORT\\-CLI 1 \"\" \"Gemeinhort " << ProgrammVersion
        << "\" \"Gemeinhort\"\n"
        // The typesetter's hyphenation patterns are English ones.
        << ".nh\n"
        << ".SH BEZEICHNUNG\n"
        << "gemeinhort\\-cli \\- Gemeinhort ohne Fenster: buchen, ansehen, prüfen, "
           "Autobuchungsskripte abspielen\n"
        << ".SH ÜBERSICHT\n"
        << ".B gemeinhort\\-cli\n"
        << "[\\fB\\-\\-dir\\fR \\fIVERZEICHNIS\\fR] [\\fB\\-\\-heute\\fR \\fITT.MM.JJJJ\\fR] "
           "\\fIBEFEHL\\fR [\\fIARGUMENTE\\fR]\n"
        << ".br\n"
        << ".B gemeinhort\\-cli\n"
        << "[\\fIBEFEHL\\fR] \\fB\\-\\-help\\fR\n"
        << ".br\n"
        << ".B gemeinhort\\-cli \\-\\-version\n"
        << ".SH BESCHREIBUNG\n"
        << "\\fBgemeinhort\\-cli\\fR führt jede Buchung des Fensters \\fBgemeinhort\\fR(1) aus "
           "und zeigt die Bücher eines Pakts, im Terminal oder aus einem Skript. Jede Aktion "
           "folgt den Regeln des Fensters und schreibt dieselben Journalzeilen; was das Fenster "
           "fragt, ist eine Option. Alle Daten des Pakts liegen im Arbeitsverzeichnis. Beträge "
           "werden deutsch geschrieben: 180, 120,50, 1.234,50. Solange das Fenster das "
           "Verzeichnis geöffnet hat, lehnen die buchenden Befehle ab.\n"
        << ".SH BEFEHLE\n";
    for (const Befehl& b : Befehle()) {
        aus << ".SS \"" << Roff(b.Aufruf) << "\"\n";
        Absatz(aus, b.Hilfe);
    }
    aus << ".SH OPTIONEN\n";
    Absatz(aus, Optionen);
    aus << ".SH RÜCKGABEWERT\n";
    Absatz(aus, Rueckgabe);
    aus << ".SH DATEIEN\n"
        << ".TP\n"
        << ".I /usr/share/gemeinhort/examples/\n"
        << "Beispielskripte für \\fBreplay\\fR. Ein Skript mit StoreSim verschiebt die Dateien "
           "des Pakts in einen Ordner neben sich: es zuerst in ein eigenes, leeres "
           "Arbeitsverzeichnis kopieren und dort abspielen.\n"
        << ".SH BEISPIEL\n"
        << ".nf\n"
        << "mkdir \\-p ~/kurz && cp /usr/share/gemeinhort/examples/Kurzbeispiel.aut ~/kurz/\n"
        << "gemeinhort\\-cli \\-\\-dir ~/kurz replay ~/kurz/Kurzbeispiel.aut\n"
        << "gemeinhort\\-cli \\-\\-dir ~/kurz/Kurzbeispiel pruefen\n"
        << ".fi\n"
        << ".SH SIEHE AUCH\n"
        << ".BR gemeinhort (1),\n"
        << ".BR Kurvenbild (1)\n";
}

}  // namespace gem::cli
