#!/bin/sh
# Fails when a file outside src/platform/ includes SDL, FreeType, fontconfig
# or FFmpeg headers, or the desktop backends of Dear ImGui (its own imgui.h
# is no desktop header).
cd "$1" || exit 2
found=$(grep -rlE '#[[:space:]]*include[[:space:]]*[<"](SDL|ft2build|freetype|fontconfig|libav|libsw|backends/imgui_impl|imgui_impl)' src \
        | grep -v '^src/platform/')
if [ -n "$found" ]; then
    echo "desktop headers included above the platform layer:"
    echo "$found"
    exit 1
fi
exit 0
