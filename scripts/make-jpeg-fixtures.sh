#!/usr/bin/env bash
# Regenerates the JPEG fixtures of the PDF writer's image tests and the seeds of its image fuzz
# target. cjpeg (libjpeg-turbo) writes the gray and RGB files, ImageMagick the CMYK file (which
# carries an Adobe APP14 segment, as Photoshop's do):
#   gray-300x200.jpg       baseline, one component, 300 x 200: a dark square on a light ground
#   rgb-baseline.jpg       baseline, three components, 120 x 80: red, green and blue bars
#   rgb-progressive.jpg    the same picture, progressive
#   cmyk-adobe.jpg         four components, 64 x 64: a cyan square on white
# The tests read only the committed files, so neither the build nor CI needs these tools. Run this
# by hand when the pictures change; the tools are installed through apt when they are missing.
set -euo pipefail
cd "$(dirname "$0")/.."

OUT=print/pdf/tests/data
SEEDS=$OUT/fuzz-image
SUDO=""
[ "$(id -u)" -ne 0 ] && SUDO="sudo"
if ! command -v cjpeg >/dev/null 2>&1 || ! [ -x /usr/bin/convert ]; then
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends libjpeg-turbo-progs imagemagick
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Binary PGM and PPM pictures written by hand, so the pixels do not depend on a tool's version.
python3 - "$work" <<'PY'
import sys
work = sys.argv[1]

def gray(path, width, height):
    pixels = bytearray()
    for y in range(height):
        for x in range(width):
            inside = width // 3 <= x < 2 * width // 3 and height // 4 <= y < 3 * height // 4
            pixels.append(40 if inside else 200 + (x * 40) // width)
    with open(path, "wb") as f:
        f.write(b"P5 %d %d 255\n" % (width, height) + bytes(pixels))

def bars(path, width, height):
    colours = [(220, 30, 30), (30, 180, 40), (30, 40, 220)]
    pixels = bytearray()
    for y in range(height):
        for x in range(width):
            pixels.extend(colours[min(2, x * 3 // width)])
    with open(path, "wb") as f:
        f.write(b"P6 %d %d 255\n" % (width, height) + bytes(pixels))

def square(path, width, height):
    pixels = bytearray()
    for y in range(height):
        for x in range(width):
            inside = width // 4 <= x < 3 * width // 4 and height // 4 <= y < 3 * height // 4
            pixels.extend((0, 255, 255) if inside else (255, 255, 255))
    with open(path, "wb") as f:
        f.write(b"P6 %d %d 255\n" % (width, height) + bytes(pixels))

gray(work + "/gray.pgm", 300, 200)
bars(work + "/bars.ppm", 120, 80)
square(work + "/square.ppm", 64, 64)
gray(work + "/gray-small.pgm", 8, 8)
bars(work + "/bars-small.ppm", 8, 8)
square(work + "/square-small.ppm", 8, 8)
PY

cjpeg -quality 75 -grayscale -baseline -outfile "$OUT/gray-300x200.jpg" "$work/gray.pgm"
cjpeg -quality 75 -baseline -outfile "$OUT/rgb-baseline.jpg" "$work/bars.ppm"
cjpeg -quality 75 -progressive -outfile "$OUT/rgb-progressive.jpg" "$work/bars.ppm"
/usr/bin/convert "$work/square.ppm" -colorspace CMYK -quality 75 -strip "$OUT/cmyk-adobe.jpg"

# Small seeds: the fuzzer mutates them fastest.
cjpeg -quality 50 -grayscale -baseline -outfile "$SEEDS/gray-8x8.jpg" "$work/gray-small.pgm"
cjpeg -quality 50 -progressive -outfile "$SEEDS/rgb-progressive-8x8.jpg" "$work/bars-small.ppm"
/usr/bin/convert "$work/square-small.ppm" -colorspace CMYK -quality 50 -strip "$SEEDS/cmyk-adobe-8x8.jpg"
# A segment whose length is 0 (it once stepped the walk back onto its own marker for ever), and a
# picture behind bytes of another format.
printf '\xff\xd8\xff\xe0\x00\x00\xff\xd9' >"$SEEDS/segment-length-zero.jpg"
{ printf 'RIFF\xff\x00\xff'; cat "$SEEDS/gray-8x8.jpg"; } >"$SEEDS/bytes-before-start.jpg"
