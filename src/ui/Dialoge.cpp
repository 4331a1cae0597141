/*
 * Turns messages, yes/no questions and file choices into modal Qt dialogs and hands the answers
 * back as plain values. Work that may throw goes through Ausfuehren, which passes the exception's
 * text to the virtual Fehler; in QtDialoge that is one more message box. The dialogs take the
 * currently active window as parent, so they block the window the user is working in.
 */
#include "ui/Dialoge.h"

#include <QApplication>
#include <QPoint>
#include <QRect>
#include <QScreen>
#include <QSize>
#include <QFileDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QString>
#include <algorithm>
#include <exception>

namespace gem {

namespace {

QString Q(const std::string& s) {
    return QString::fromStdString(s);
}

QString Titel() {
    const QString t = QApplication::applicationDisplayName();
    return t.isEmpty() ? QString::fromUtf8(AnwendungsTitel) : t;
}

// "auto|*.aut|alle|*.*" becomes Qt's "auto (*.aut);;alle (*.*)".
QString QtFilter(const std::string& filter) {
    // The parts are read in pairs of name and pattern, so a last name without a pattern is dropped
    // and an empty filter gives an empty string. Qt parts several patterns by blanks:
    // "Listen|*.txt;*.tra" becomes "Listen (*.txt *.tra)".
    const QStringList teile = Q(filter).split(u'|');
    QStringList eintraege;
    for (qsizetype i = 0; i + 1 < teile.size(); i += 2)
        eintraege << teile[i] + " (" + QString(teile[i + 1]).replace(u';', u' ') + ")";
    return eintraege.join(";;");
}

}  // namespace

bool Dialoge::Ausfuehren(const std::function<void()>& f) {
    try {
        f();
        return true;
    } catch (const std::exception& e) {
        Fehler(e.what());
    } catch (...) {
        Fehler("Unbekannter Fehler.");
    }
    // The hook runs once the error has been shown; calling an unset one would itself throw. The
    // result stays false even after a successful repair, because `f` did not complete.
    if (NachFehler) {
        try {
            NachFehler();
        } catch (const std::exception& e) {
            Fehler(e.what());
        }
    }
    return false;
}

void QtDialoge::Nachricht(const std::string& text) {
    QMessageBox::information(QApplication::activeWindow(), Titel(), Q(text));
}

bool FragePlatzDaneben(const QRect& fenster, const QSize& frage, const QRect& frei, QPoint& lage) {
    constexpr int abstand = 12;
    // std::clamp needs its lower bound not above the upper one, hence the max: a question taller
    // than the free area starts at its top edge. With an area from 0 to 1079 and a height of 200,
    // y is at most 880.
    const int y = std::clamp(fenster.center().y() - frage.height() / 2, frei.top(),
                             std::max(frei.top(), frei.bottom() + 1 - frage.height()));
    // right() is the last pixel inside the window. A window at x = 100 with width 400 ends at 499,
    // so a question 200 wide goes to x = 511 if 711 still lies within the area.
    if (fenster.right() + abstand + frage.width() <= frei.right()) {
        lage = QPoint(fenster.right() + abstand, y);
        return true;
    }
    if (fenster.left() - abstand - frage.width() >= frei.left()) {
        lage = QPoint(fenster.left() - abstand - frage.width(), y);
        return true;
    }
    return false;
}

bool QtDialoge::Frage(const std::string& text, const std::string& titel) {
    QWidget* fenster = QApplication::activeWindow();
    QMessageBox frage(QMessageBox::Question, Q(titel), Q(text), QMessageBox::Yes | QMessageBox::No,
                      fenster);
    // Named here so the answer reads German even where the toolkit's translation is missing.
    frage.button(QMessageBox::Yes)->setText(QStringLiteral("&Ja"));
    frage.button(QMessageBox::No)->setText(QStringLiteral("&Nein"));
    frage.setDefaultButton(QMessageBox::Yes);
    if (fenster && fenster->property("FrageDaneben").toBool() && fenster->screen()) {
        // The style must be applied, and the button texts set, before sizeHint() is asked, or the
        // place would be reckoned with a wrong size.
        frage.ensurePolished();
        QPoint lage;
        // A moved dialog keeps its place instead of being centred on its parent.
        if (FragePlatzDaneben(fenster->frameGeometry(), frage.sizeHint(),
                              fenster->screen()->availableGeometry(), lage))
            frage.move(lage);
    }
    return frage.exec() == QMessageBox::Yes;
}

std::string QtDialoge::DateiOeffnen(const std::string& filter, const std::string& verzeichnis) {
    return QFileDialog::getOpenFileName(QApplication::activeWindow(), QString(), Q(verzeichnis),
                                        QtFilter(filter))
        .toStdString();
}

std::string QtDialoge::DateiSpeichern(const std::string& filter, const std::string& vorschlag) {
    return QFileDialog::getSaveFileName(QApplication::activeWindow(), QString(), Q(vorschlag),
                                        QtFilter(filter))
        .toStdString();
}

std::string QtDialoge::OrdnerWaehlen(const std::string& titel, const std::string& vorschlag) {
    return QFileDialog::getExistingDirectory(QApplication::activeWindow(), Q(titel), Q(vorschlag))
        .toStdString();
}

void QtDialoge::Fehler(const std::string& text) {
    QMessageBox::critical(QApplication::activeWindow(), Titel(), Q(text));
}

}  // namespace gem
