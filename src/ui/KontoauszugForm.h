// The dialog "Kontoauszug einlesen": the payments of one bank statement with what the
// matching proposes for each (partner, kind, state), as the command line's `bankimport`
// shows them, one row per payment, none left out. The user may change partner and kind and
// ticks the rows to book; "Buchen" hands the ticked rows to the engine as one operation and
// shows the statement again, now with its booked rows as already imported. The dialog
// holds no rule of its own: kinds come from the matching, bookings from the engine.
#pragma once

#include <QDialog>
#include <memory>
#include <string>

class QLabel;
class QPushButton;
class QTableWidget;

namespace gem {

class Programm;
struct Kontoabgleich;
struct TBankauszug;

class TKontoauszugForm : public QDialog {
    Q_OBJECT
  public:
    explicit TKontoauszugForm(Programm& programm, QWidget* parent = nullptr);
    ~TKontoauszugForm() override;

    // Reads and matches the statement file; false (the error shown) when it cannot be read.
    bool Laden(const std::string& pfad);
    // Matches a statement already read; false (the error shown) when no month is open.
    bool Zeigen(TBankauszug auszug);

    // Columns of TabZahlungen.
    enum Spalte {
        SpBuchen,
        SpDatum,
        SpName,
        SpBetrag,
        SpZweck,
        SpTeilhaber,
        SpArt,
        SpStand,
        SpHinweis,
        SpAnzahl
    };
    QTableWidget* TabZahlungen = nullptr;
    QLabel* LabKopf = nullptr;
    QLabel* LabSumme = nullptr;
    QPushButton* BtnBuchen = nullptr;
    QPushButton* BtnSchliessen = nullptr;

    // The partner (his file's name) and kind a row now holds.
    std::string Teilhaber(int zeile) const;
    void TeilhaberSetzen(int zeile, const std::string& name);
    void ArtSetzen(int zeile, const QString& art);

  signals:
    // Something was booked: the main window shows the new figures.
    void Gebucht();

  public slots:
    void BtnBuchenClick();

  private:
    void Fuellen();
    void ZeileAnpassen(int zeile, bool artNeu);
    void SummeZeigen();

    Programm& FP;
    std::unique_ptr<Kontoabgleich> FA;
    bool FFuellen = false;
};

}  // namespace gem
