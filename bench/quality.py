#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Luma SSIM and PSNR of each image against a reference of the same size.

usage: quality.py REFERENCE_DIR TOOL_DIR
Pairs files by base name (extension ignored); prints mean SSIM, mean PSNR,
the number of pairs and the number of pairs whose sizes differ. SSIM uses the
usual 11x11 Gaussian window (sigma 1.5) with K1 = 0.01, K2 = 0.03 on BT.601
luma. References may be 16-bit binary PPM files: they are read at full
precision (8-bit files from ImageMagick's Q16 build are truncated, half a level
too dark on average, which skews PSNR).
"""
import os
import sys

import numpy as np
from PIL import Image


def read_ppm(path):
    """A binary PPM (P6) of 8 or 16 bits per sample, scaled to 0..255."""
    with open(path, "rb") as f:
        data = f.read()
    fields, i = [], 0
    while len(fields) < 4:
        while data[i:i + 1].isspace():
            i += 1
        if data[i:i + 1] == b"#":
            i = data.index(b"\n", i)
            continue
        j = i
        while not data[j:j + 1].isspace():
            j += 1
        fields.append(data[i:j])
        i = j
    if fields[0] != b"P6":
        raise ValueError("%s: not a binary PPM" % path)
    w, h, top = int(fields[1]), int(fields[2]), int(fields[3])
    sample = ">u2" if top > 255 else "u1"
    pixels = np.frombuffer(data, dtype=sample, count=w * h * 3, offset=i + 1)
    return pixels.reshape(h, w, 3).astype(np.float64) * (255.0 / top)


def luma(path):
    if path.endswith(".ppm"):
        rgb = read_ppm(path)
    else:
        rgb = np.asarray(Image.open(path).convert("RGB"), dtype=np.float64)
    return rgb[..., 0] * 0.299 + rgb[..., 1] * 0.587 + rgb[..., 2] * 0.114


def gaussian_blur(a, sigma=1.5, radius=5):
    x = np.arange(-radius, radius + 1)
    k = np.exp(-(x * x) / (2 * sigma * sigma))
    k /= k.sum()
    a = np.apply_along_axis(lambda r: np.convolve(r, k, mode="valid"), 1, a)
    return np.apply_along_axis(lambda c: np.convolve(c, k, mode="valid"), 0, a)


def ssim(a, b):
    c1, c2 = (0.01 * 255) ** 2, (0.03 * 255) ** 2
    mu_a, mu_b = gaussian_blur(a), gaussian_blur(b)
    saa = gaussian_blur(a * a) - mu_a * mu_a
    sbb = gaussian_blur(b * b) - mu_b * mu_b
    sab = gaussian_blur(a * b) - mu_a * mu_b
    s = ((2 * mu_a * mu_b + c1) * (2 * sab + c2)) / ((mu_a ** 2 + mu_b ** 2 + c1) * (saa + sbb + c2))
    return float(s.mean())


def psnr(a, b):
    mse = float(np.mean((a - b) ** 2))
    return 99.0 if mse == 0 else 10 * np.log10(255 * 255 / mse)


def main():
    ref_dir, tool_dir = sys.argv[1], sys.argv[2]
    refs = {os.path.splitext(f)[0]: os.path.join(ref_dir, f) for f in os.listdir(ref_dir)}
    ssims, psnrs, mismatched = [], [], 0
    for f in sorted(os.listdir(tool_dir)):
        key = os.path.splitext(f)[0]
        if key not in refs:
            continue
        a, b = luma(refs[key]), luma(os.path.join(tool_dir, f))
        if a.shape != b.shape:
            mismatched += 1
            continue
        ssims.append(ssim(a, b))
        psnrs.append(psnr(a, b))
    if not ssims:
        print("nan nan 0 %d" % mismatched)
        return
    print("%.5f %.3f %d %d" % (np.mean(ssims), np.mean(psnrs), len(ssims), mismatched))


if __name__ == "__main__":
    main()
