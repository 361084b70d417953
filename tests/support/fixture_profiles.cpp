// SPDX-License-Identifier: GPL-3.0-or-later
#include "fixture_profiles.h"

namespace testkit {

QByteArray savedProfile(cmsHPROFILE profile)
{
    // Sized through a null handler: asking the memory writer for the size
    // gives 0 for a profile built tag by tag.
    cmsIOHANDLER *sizing = cmsOpenIOhandlerFromNULL(nullptr);
    cmsUInt32Number size = cmsSaveProfileToIOhandler(profile, sizing);
    cmsCloseIOhandler(sizing);
    QByteArray bytes(qsizetype(size), '\0');
    cmsSaveProfileToMem(profile, bytes.data(), &size);
    cmsCloseProfile(profile);
    return bytes;
}

QByteArray rgbProfile(const cmsCIExyYTRIPLE &primaries, cmsCIExyY white, cmsToneCurve *curve)
{
    cmsToneCurve *curves[3] = {curve, curve, curve};
    const QByteArray bytes = savedProfile(cmsCreateRGBProfile(&white, &primaries, curves));
    cmsFreeToneCurve(curve);
    return bytes;
}

QByteArray adobeRgbProfile()
{
    return rgbProfile({{0.64, 0.33, 1.0}, {0.21, 0.71, 1.0}, {0.15, 0.06, 1.0}},
                      {0.3127, 0.3290, 1.0}, cmsBuildGamma(nullptr, 563.0 / 256.0));
}

QByteArray srgbProfile()
{
    return savedProfile(cmsCreate_sRGBProfile());
}

QPair<quint8, QByteArray> iccSegment(const QByteArray &profile)
{
    return {0xE2, QByteArray("ICC_PROFILE\0", 12) + char(1) + char(1) + profile};
}

} // namespace testkit
