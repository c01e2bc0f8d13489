#include "core/guide/guidedrawing.h"

#include "core/wing/wingtable.h"

#include <array>

namespace guidedrawing {

namespace {
struct MarkerPlace
{
    const char *caption;
    int left;
    int top;
};

// Junction A to G. Junction A starts a new wing, that is a new row of the table.
constexpr std::array<MarkerPlace, wing::Junctions> markerPlaces {{
    {"A >     New Wing", 58, 12},
    {"B >", 224, 22},
    {"C >", 129, 51},
    {"D >", 150, 62},
    {"E >", 166, 61},
    {"F >", 130, 24},
    {"G >", 126, 90},
}};
} // namespace

QString markerCaption(int junction)
{
    if (!wing::isJunction(junction))
        return {};
    return QLatin1String(markerPlaces[size_t(junction - 1)].caption);
}

QPoint markerCorner(int junction)
{
    if (!wing::isJunction(junction))
        return {};
    const MarkerPlace &place = markerPlaces[size_t(junction - 1)];
    return {place.left, place.top};
}

QPoint junctionPoint(int junction)
{
    if (!wing::isJunction(junction))
        return {};
    return markerCorner(junction) + arrowTipInMarker;
}

} // namespace guidedrawing
