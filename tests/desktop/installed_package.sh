#!/usr/bin/env bash
# Builds the .deb with CPack, unpacks it into a temporary root and runs the program from there as a
# desktop user would: the template and the windows module must come from the package itself.
# Usage: installed_package.sh JCXH BUILD_DIR CPACK
. "$(dirname "$0")/../journeys/journey.sh" "$0" "$@"
build="$2"
cpack="$3"

(cd "$work" && "$cpack" -G DEB --config "$build/CPackConfig.cmake" -B "$work/pkg" >"$work/cpack.log" 2>&1) ||
  { cat "$work/cpack.log"; fail "cpack"; }
deb="$(ls "$work"/pkg/jcxh_*.deb 2>/dev/null | head -1)"
[ -n "$deb" ] || fail "no jcxh_*.deb"
depends="$(dpkg-deb -f "$deb" Depends)"
for needed in libqt6widgets6 libsqlite3-0 fonts-noto-cjk qt6-translations-l10n; do
  case "$depends" in *"$needed"*) ;; *) fail "Depends lacks $needed: $depends" ;; esac
done
for suggested in fcitx5-frontend-qt6 ibus; do
  case "$(dpkg-deb -f "$deb" Suggests)" in *"$suggested"*) ;; *) fail "Suggests lacks $suggested" ;; esac
done
root="$work/root"
dpkg-deb -x "$deb" "$root"
usr="$root/usr"
module="$(ls "$usr"/lib/*/jcxh/jcxh_windows.so "$usr"/lib/jcxh/jcxh_windows.so 2>/dev/null | head -1)"
[ -n "$module" ] || fail "package lacks the windows module"
for file in bin/jcxh share/jcxh/template/kp0001.edb share/applications/jcxh.desktop \
            share/icons/hicolor/scalable/apps/jcxh.svg share/icons/hicolor/48x48/apps/jcxh.png \
            share/icons/hicolor/256x256/apps/jcxh.png share/metainfo/io.github.jcxh.metainfo.xml \
            share/man/man1/jcxh.1.gz share/man/zh_CN/man1/jcxh.1.gz share/doc/jcxh/copyright \
            share/doc/jcxh/changelog.gz; do
  [ -e "$usr/$file" ] || fail "package lacks $file"
done
grep -q '^Exec=jcxh$' "$usr/share/applications/jcxh.desktop" || fail "desktop entry does not start jcxh"
[ -z "$(dpkg-deb --ctrl-tarfile "$deb" | tar -t | grep -E 'post(inst|rm)')" ] ||
  fail "maintainer scripts in a package that needs none"

# What a packager checks: lintian, the AppStream and desktop entry validators. Any error or warning fails.
lintian --pedantic --fail-on error,warning "$deb" >"$work/lintian.log" 2>&1 ||
  { cat "$work/lintian.log"; fail "lintian"; }
appstreamcli validate --no-net "$usr/share/metainfo/io.github.jcxh.metainfo.xml" >"$work/appstream.log" 2>&1 ||
  { cat "$work/appstream.log"; fail "appstreamcli validate"; }
desktop-file-validate "$usr/share/applications/jcxh.desktop" >"$work/desktop.log" 2>&1 ||
  { cat "$work/desktop.log"; fail "desktop-file-validate"; }

# A marker in the packaged template proves that a new library is made from it, not from the build tree.
touch "$usr/share/jcxh/template/packaged.marker"
unset JCXH_TEMPLATE_DIR JCXH_LIBRARY
export HOME="$work/home"
mkdir -p "$HOME"
jcxh="$usr/bin/jcxh"
"$jcxh" add --category 政治 --title 安装后的第一张卡 --year 2026 --region 北京 --content "装好就能用的集萃星盒" \
  >"$work/add.out" 2>&1 || { cat "$work/add.out"; fail "jcxh add"; }
[ -e "$HOME/集萃星舟/packaged.marker" ] || fail "library not made from the packaged template"
"$jcxh" search --category 政治 --keyword 装好就能用 --year 2026 >"$work/search.out" 2>&1 ||
  { cat "$work/search.out"; fail "jcxh search"; }
grep -q '安装后的第一张卡' "$work/search.out" || { cat "$work/search.out"; fail "card not found"; }

"$jcxh" 2>"$work/jcxh.err" &
pids+=($!)
wait_window '^集萃星盒正式版' 60 >/dev/null || fail "program window did not appear"
pass "installed package: filed, found, window shown"
