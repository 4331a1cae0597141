// The clock. The core never asks the system for the time itself: it gets an Uhr handed in,
// and tests hand in a FesteUhr set to a chosen moment.
#pragma once

#include "platform/DatumZeit.h"

namespace gem {

class Uhr {
public:
    virtual ~Uhr() = default;
    virtual DatumZeit Jetzt() const = 0;
    // Today's date without time of day.
    DatumZeit Heute() const { return Jetzt().NurDatum(); }
};

// Local time of the machine.
class SystemUhr : public Uhr {
public:
    DatumZeit Jetzt() const override;
};

// A clock that stands still at the moment it was set to.
class FesteUhr : public Uhr {
public:
    explicit FesteUhr(DatumZeit moment) : FMoment(moment) {}
    DatumZeit Jetzt() const override { return FMoment; }
    void Setzen(DatumZeit moment) { FMoment = moment; }

private:
    DatumZeit FMoment;
};

}  // namespace gem
