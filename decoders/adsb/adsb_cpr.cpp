// Global CPR position decoding (airborne format, 17-bit latitude and longitude, 15 latitude
// zones per quarter circle) and the number of longitude zones NL.
#include <algorithm>
#include <cmath>

#include "decoders/adsb/adsb_aircraft_table.h"
#include "decoders/adsb/adsb_decoder.h"

namespace {

constexpr double kCprScale = 131072.0;  // 2^17

// The non-negative remainder.
int Mod(int a, int b) {
    const int r = a % b;
    return r < 0 ? r + b : r;
}

}  // namespace

const std::array<double, 58>& CAdsbDecoder::CprTransitionLatitudes() {
    // The published transition latitudes (degrees): NL is 59 below the first and one less from
    // each onwards, down to 1 from 87.
    static constexpr std::array<double, 58> kLatitudes = {
        10.47047130, 14.82817437, 18.18626357, 21.02939493, 23.54504487, 25.82924707, 27.93898710,
        29.91135686, 31.77209708, 33.53993436, 35.22899598, 36.85025108, 38.41241892, 39.92256684,
        41.38651832, 42.80914012, 44.19454951, 45.54626723, 46.86733252, 48.16039128, 49.42776439,
        50.67150166, 51.89342469, 53.09516153, 54.27817472, 55.44378444, 56.59318756, 57.72747354,
        58.84763776, 59.95459277, 61.04917774, 62.13216659, 63.20427479, 64.26616523, 65.31845310,
        66.36171008, 67.39646774, 68.42322022, 69.44242631, 70.45451075, 71.45986473, 72.45884545,
        73.45177442, 74.43893416, 75.42056257, 76.39684391, 77.36789461, 78.33374083, 79.29428225,
        80.24923213, 81.19801349, 82.13956981, 83.07199445, 84.00109926, 84.89166191, 85.75541621,
        86.53536998, 87.00000000};
    return kLatitudes;
}

int CAdsbDecoder::CprZoneCount(double latitude) {
    const double lat = std::fabs(latitude);
    const auto& t = CprTransitionLatitudes();
    // The first transition latitude above lat: NL drops by one at each transition passed.
    const auto passed = std::upper_bound(t.begin(), t.end(), lat) - t.begin();
    return 59 - static_cast<int>(passed);
}

void AdsbAircraftRecord::DecodeCprPair() {
    const double lat0 = evenCprLatitude, lon0 = evenCprLongitude;
    const double lat1 = oddCprLatitude, lon1 = oddCprLongitude;
    const int j = static_cast<int>(std::floor((59.0 * lat0 - 60.0 * lat1) / kCprScale + 0.5));
    double rlat0 = 6.0 * (Mod(j, 60) + lat0 / kCprScale);
    double rlat1 = (360.0 / 59.0) * (Mod(j, 59) + lat1 / kCprScale);
    if (rlat0 >= 270.0) rlat0 -= 360.0;
    if (rlat1 >= 270.0) rlat1 -= 360.0;
    const int nl0 = CAdsbDecoder::CprZoneCount(rlat0);
    const int nl1 = CAdsbDecoder::CprZoneCount(rlat1);
    if (nl0 != nl1) return;
    double lon;
    if (evenCprTime > oddCprTime) {
        const int n = std::max(nl0, 1);
        const int m = static_cast<int>(std::floor(((nl0 - 1) * lon0 - nl0 * lon1) / kCprScale + 0.5));
        latitude = rlat0;
        lon = (360.0 / n) * (Mod(m, n) + lon0 / kCprScale);
    } else {
        const int n = std::max(nl1 - 1, 1);
        const int m = static_cast<int>(std::floor(((nl1 - 1) * lon0 - nl1 * lon1) / kCprScale + 0.5));
        latitude = rlat1;
        lon = (360.0 / n) * (Mod(m, n) + lon1 / kCprScale);
    }
    if (lon > 180.0) lon -= 360.0;
    longitude = lon;
}
