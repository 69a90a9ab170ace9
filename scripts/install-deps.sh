#!/usr/bin/env bash
# Installs every Debian package the project needs to build, test and run.
# Idempotent: packages already present are left alone; apt runs only when something
# is missing. Uses sudo when not run as root.
set -euo pipefail

packages=(
  # build (python3 runs the layering check)
  build-essential cmake ninja-build ccache pkg-config python3
  # the fast linker of every program
  mold
  # tests and benchmarks
  libgtest-dev libgmock-dev googletest libbenchmark-dev
  # the script benchmark's baseline interpreter, and its library for running it in process
  lua5.4 liblua5.4-dev
  # compression
  zlib1g-dev libdeflate-dev
  # PNG pictures
  libpng-dev
  # window, input, message boxes
  libsdl2-dev
  # OpenGL 2.1 function loading, matrices, Mesa for headless GL
  libepoxy-dev libglm-dev libgl1-mesa-dri libegl-mesa0
  # text formatting
  libfmt-dev
  # sound, music and video: OpenAL-soft, Ogg Vorbis (with its encoder for the demo
  # music), Theora, and FFmpeg for AVI and the intro video
  libopenal-dev libvorbis-dev libogg-dev libtheora-dev libavformat-dev libavcodec-dev libswscale-dev
  libavutil-dev
  # the demo fonts' generator (build time only): a free font and its rasteriser
  fonts-dejavu-core libfreetype-dev
  # real-window tests (the test reads the window back through Xlib and sends
  # input through the XTEST extension)
  xvfb xauth libx11-dev libxtst-dev
  # the editor's windows and dialogs, and the script editor's code control
  qt6-base-dev libqscintilla2-qt6-dev
  # the online services' HTTP requests, and the UPnP port mapping of a hosted game
  libcurl4-openssl-dev libminiupnpc-dev
  # the IRC server the lobby-chat tests start on a loopback port (its own system
  # service is not used)
  ngircd
)

# --fuzz: also what the fuzz build needs (clang and its libFuzzer and sanitizer
# runtimes); `make test` does not need them.
if [ "${1:-}" = "--fuzz" ]; then
  packages+=(clang-14 libclang-rt-14-dev llvm-14)
fi

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

echo "install-deps: installing ${missing[*]}"
sudo_cmd=()
if [ "$(id -u)" -ne 0 ]; then
  sudo_cmd=(sudo)
fi
export DEBIAN_FRONTEND=noninteractive
"${sudo_cmd[@]}" apt-get update -qq
"${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
