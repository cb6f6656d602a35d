#!/bin/sh
# Seeds for fuzz_tiff: small TIFF files in the layouts the reader takes apart
# (strips, tiles, separate planes, 16-bit CMYK in one plane and in four,
# RGB with an extra sample and the horizontal predictor, YCbCr JPEG, palette,
# 16-bit grey, fax coding, bottom-up rows).
#   sh fuzz/make-tiff-seeds.sh build-fuzz/seeds    (folder tiff)
# Needs graphicsmagick and libtiff-tools.
set -eu
out=${1:?seed folder}
o=$out/tiff
mkdir -p "$o"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
gm convert -size 24x20 gradient:red-blue -depth 8 "$work/rgb.tif"
gm convert -size 24x20 gradient:red-blue -fill '#30ff8080' -draw 'circle 12,10 12,3' -matte \
    -depth 8 "$work/rgba.tif"
gm convert -size 24x20 gradient:red-blue -colorspace CMYK -depth 16 "$work/cmyk16.tif"
tiffcp -c none "$work/rgb.tif" "$o/rgb-strips.tif"
tiffcp -c lzw -t -w 16 -l 16 "$work/rgb.tif" "$o/rgb-tiles.tif"
tiffcp -c zip -p separate "$work/rgb.tif" "$o/rgb-planes.tif"
tiffcp -c jpeg -r 16 "$work/rgb.tif" "$o/ycbcr-jpeg.tif"
tiffcp -c lzw:2 -r 8 "$work/rgba.tif" "$o/rgba-lzw-predictor.tif"
tiffcp -c zip:2 -t -w 16 -l 16 "$work/rgba.tif" "$o/rgba-zip-predictor-tiles.tif"
tiffcp -c lzw -r 8 "$work/cmyk16.tif" "$o/cmyk16-strips.tif"
# tiffcp copies 16-bit samples into separate planes only by way of the writer
gm convert "$work/cmyk16.tif" -interlace Plane -compress Zip "$o/cmyk16-planes.tif"
gm convert "$work/cmyk16.tif" -interlace Plane -define tiff:tile-geometry=16x16 \
    "$o/cmyk16-planes-tiles.tif"
tiffcp -c none "$work/rgb.tif" "$o/rgb-bottom-up.tif"
tiffset -s 274 4 "$o/rgb-bottom-up.tif"
gm convert "$work/rgb.tif" -colors 16 "$o/palette.tif"
gm convert -size 24x20 gradient:white-black -colorspace gray -depth 16 "$o/grey16.tif"
gm convert -size 24x20 gradient:white-black -monochrome -compress Group4 "$o/fax.tif"
