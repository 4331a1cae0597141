#include "platform/Uhr.h"

#include <ctime>

namespace gem {

DatumZeit SystemUhr::Jetzt() const {
    const std::time_t jetzt = std::time(nullptr);
    std::tm lokal{};
    if (::localtime_r(&jetzt, &lokal) == nullptr) return DatumZeit{};
    // A leap second (60) is shown as the last second of the minute.
    return DatumZeit{lokal.tm_year + 1900, lokal.tm_mon + 1, lokal.tm_mday,
                     lokal.tm_hour,        lokal.tm_min,     lokal.tm_sec > 59 ? 59 : lokal.tm_sec};
}

}  // namespace gem
