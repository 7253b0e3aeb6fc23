#!/usr/bin/env bash
# Installs one component of a build into a temporary prefix and uses what it installed:
#   install_test.sh BUILD_DIR app       the app, moved after the install (it must find its
#                                       files from its own location), plays a tour from an
#                                       unrelated working folder
#   install_test.sh BUILD_DIR devtools  the reference site and the mail sink answer --help
set -euo pipefail
build=$1
component=$2
work=$(mktemp -d "${TMPDIR:-/tmp}/pelko-install-test-XXXXXX")
trap 'rm -rf "$work"' EXIT

fail() {
  echo "install test: $*" >&2
  exit 1
}

cmake --install "$build" --prefix "$work/installed" --component "$component" >"$work/install.log"
mv "$work/installed" "$work/moved"
prefix=$work/moved

expect_files() {
  for file in "$@"; do
    [[ -e $prefix/$file ]] || fail "$file was not installed"
  done
}

if [[ $component == devtools ]]; then
  expect_files bin/pelko-site bin/pelko-mail-sink share/pelko-site/seed/seed.json
  [[ ! -e $prefix/bin/pelko ]] || fail "the devtools component installed the app"
  "$prefix/bin/pelko-site" --help | grep -q -- --seed || fail "pelko-site --help"
  # Through the bin/ link the sink still finds the certificate script beside itself.
  "$prefix/bin/pelko-mail-sink" --help | grep -q -- --folder || fail "pelko-mail-sink --help"
  mkdir "$work/state"
  coproc sink { "$prefix/bin/pelko-mail-sink" --port 0 --state "$work/state" \
    --password t --exit-on-stdin-eof 2>"$work/sink.log"; }
  read -r -t 20 port_line <&"${sink[0]}" || fail "the mail sink did not start: $(cat "$work/sink.log")"
  [[ $port_line == PORT=* ]] || fail "the mail sink said $port_line"
  [[ -s $work/state/ca.pem ]] || fail "the mail sink made no certificates"
  exec {sink[1]}>&-
  wait "$sink_PID" || true
  echo "install test: devtools installed and running"
  exit 0
fi

expect_files bin/pelko share/pelko/scenes/startup.json share/pelko/tours/demo.tour \
  share/pelko/resources/fonts/DejaVuSans.ttf share/applications/es.pelko.Pelko.desktop \
  share/metainfo/es.pelko.Pelko.metainfo.xml share/icons/hicolor/48x48/apps/es.pelko.Pelko.png \
  share/man/man1/pelko.1.gz
[[ ! -e $prefix/bin/pelko-site ]] || fail "the app component installed pelko-site"
"$prefix/bin/pelko" --version | grep -Eqx 'pelko [0-9]+\.[0-9]+\.[0-9]+' || fail "pelko --version"
# A tour that only the installed copy has: found, it was read from the prefix, not from the
# checkout the program was built in.
cp "$prefix/share/pelko/tours/screenshot.tour" "$prefix/share/pelko/tours/installed_only.tour"
mkdir "$work/elsewhere"
cd "$work/elsewhere"
HOME="$work/home" XDG_CONFIG_HOME="$work/home/config" XDG_DATA_HOME="$work/home/data" \
  XDG_CACHE_HOME="$work/home/cache" PELKO_SECRETS_BACKEND=file \
  "$prefix/bin/pelko" --headless --scene scenes/startup.json --tour tours/installed_only.tour \
  --out captures >"$work/tour.log" 2>&1 || fail "the tour failed: $(tail -5 "$work/tour.log")"
[[ $(head -c 8 captures/inicio.png | od -An -tx1 | tr -d ' \n') == 89504e470d0a1a0a ]] ||
  fail "the tour left no PNG capture"
echo "install test: the installed app played its tour from $PWD"
