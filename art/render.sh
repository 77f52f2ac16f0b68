#!/bin/sh
# Renders the program's pictures from the SVG drawings in svg/ into app/pic,
# app/png and the other resource folders, as listed in pictures.txt.
#
#   art/render.sh            render every picture
#   art/render.sh NAME...    render only the rows whose output contains NAME
#
# PNG pictures keep their transparency. JPEG pictures have none: each is
# flattened onto the colour of the place where the program shows it, so that
# the picture's edge cannot be seen there. A sixth column crops the
# rendered drawing (WxH+X+Y), for a picture that lies over part of another. Needs rsvg-convert (librsvg2-bin)
# and ImageMagick's convert.
set -eu
here=$(cd "$(dirname "$0")" && pwd)
app="$here/../app"
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

grep -v '^[[:space:]]*#' "$here/pictures.txt" | grep -v '^[[:space:]]*$' |
while read -r out svg width height background crop; do
    if [ $# -gt 0 ]; then
        wanted=no
        for name in "$@"; do
            case "$out" in *"$name"*) wanted=yes ;; esac
        done
        [ "$wanted" = yes ] || continue
    fi
    mkdir -p "$(dirname "$app/$out")"
    rsvg-convert -w "$width" -h "$height" -o "$tmp/picture.png" "$here/svg/$svg"
    case "$out" in
    *.jpg)
        if [ -n "${crop:-}" ]; then
            convert "$tmp/picture.png" -background "$background" -flatten \
                -crop "$crop" +repage "$tmp/picture.png"
        fi
        convert "$tmp/picture.png" -background "$background" -flatten \
            -quality 95 -sampling-factor 1x1 -strip "$app/$out"
        ;;
    *.png)
        convert "$tmp/picture.png" -strip -define png:exclude-chunks=date,time "$app/$out"
        ;;
    esac
    echo "$out"
done
