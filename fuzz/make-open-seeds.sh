#!/bin/sh
# Seeds for fuzz_open in every readable format, small enough for the fuzzer to
# mutate well: BMP, JPEG, PNG, GIF, TIFF (several codecs and layouts), JPEG 2000
# (.jp2 and a bare codestream), WebP (lossy, lossless, alpha), HEIC and AVIF,
# files with an embedded ICC profile, plus the PCX, TGA and IFF seeds of
# make-legacy-seeds.py.
#   sh fuzz/make-open-seeds.sh build-fuzz/seeds
# Needs graphicsmagick, libopenjp2-tools, webp and libheif-examples.
set -eu
out=${1:?seed folder}
here=$(dirname "$0")
mkdir -p "$out/open"
python3 "$here/make-legacy-seeds.py" "$out"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
gm convert -size 24x16 gradient:red-blue "$work/rgb.ppm"
gm convert -size 16x12 gradient:white-black -colorspace gray "$work/grey.pgm"
gm convert -size 16x16 xc:none -fill '#3080ff80' -draw 'circle 8,8 8,2' "$work/alpha.png"
o=$out/open
gm convert "$work/rgb.ppm" "BMP3:$o/rgb24.bmp"
gm convert "$work/rgb.ppm" -colors 16 "BMP3:$o/pal4.bmp"
gm convert "$work/rgb.ppm" -quality 80 "$o/rgb.jpg"
gm convert "$work/grey.pgm" -quality 80 "$o/grey.jpg"
gm convert "$work/rgb.ppm" -interlace Line "$o/progressive.jpg"
gm convert "$work/rgb.ppm" "$o/rgb.png"
gm convert "$work/grey.pgm" "$o/grey.png"
cp "$work/alpha.png" "$o/alpha.png"
gm convert "$work/rgb.ppm" -colors 32 "$o/pal.png"
gm convert "$work/rgb.ppm" -colors 64 "$o/rgb.gif"
gm convert "$work/alpha.png" "$o/transparent.gif"
for c in None LZW Zip JPEG RLE; do
    gm convert "$work/rgb.ppm" -compress "$c" "$o/rgb-$c.tif"
done
gm convert "$work/grey.pgm" -compress LZW "$o/grey.tif"
gm convert "$work/grey.pgm" -monochrome -compress Group4 "$o/fax.tif"
gm convert "$work/rgb.ppm" -colors 16 "$o/pal.tif"
gm convert "$work/rgb.ppm" -define tiff:tile-geometry=16x16 "$o/tiled.tif"
gm convert "$work/rgb.ppm" -interlace Plane "$o/planar.tif"
gm convert "$work/rgb.ppm" -colorspace CMYK "$o/cmyk.tif"
gm convert "$work/rgb.ppm" -depth 16 "$o/rgb16.tif"
# an embedded ICC profile (Adobe RGB compatible, from libgs-common) for the colour conversion
icc=/usr/share/color/icc/ghostscript/a98.icc
if [ -f "$icc" ]; then
    for f in jpg png tif; do
        gm convert "$work/rgb.ppm" -profile "$icc" "$o/a98.$f"
    done
fi
opj_compress -i "$work/rgb.ppm" -o "$o/rgb.jp2" -n 3 >/dev/null
opj_compress -i "$work/rgb.ppm" -o "$o/rgb.j2k" -n 3 -r 10 >/dev/null
opj_compress -i "$work/grey.pgm" -o "$o/grey.jp2" -n 3 >/dev/null
gm convert "$work/rgb.ppm" "$work/rgb.png"
# the AV1 encoder needs even sizes of at least 32 here
gm convert -size 32x32 gradient:red-blue "$work/rgb32.png"
cwebp -quiet -q 70 "$work/rgb.png" -o "$o/lossy.webp"
cwebp -quiet -lossless "$work/rgb.png" -o "$o/lossless.webp"
cwebp -quiet -q 70 "$work/alpha.png" -o "$o/alpha.webp"
heif-enc -q 50 "$work/rgb.png" -o "$o/rgb.heic" >/dev/null
heif-enc -A -q 50 "$work/rgb32.png" -o "$o/rgb.avif" >/dev/null
