#!/usr/bin/env bash
# Fails when code of the program decodes image bytes anywhere but in its one
# bounded reader (src/panel_app/domain/image_limits.cpp and the allocation
# limit it holds while it decodes): every other decoder skips the bounds (a
# PNG's text chunks inflated, an SVG document read unchecked). Names each
# line that does. With --self-test, checks that each form is caught.
set -euo pipefail

# The ways into Qt's decoders: its image reader and plugins, the SVG
# renderer and widgets, a movie, data or a file handed to an image, a
# pixmap or an icon.
patterns=(
  '\bQImageReader\b'
  '\bQImageIOHandler\b'
  '\bQImageIOPlugin\b'
  '\bQSvgRenderer\b'
  '\bQSvgWidget\b'
  '\bQGraphicsSvgItem\b'
  '\bQMovie\b'
  '\bQIcon\b'
  '\bfromData\s*\('
  '\bloadFromData\s*\('
  '\b(QImage|QPixmap|QBitmap)(\s+[A-Za-z_][A-Za-z0-9_]*)?\s*[({]\s*(QString|QStringLiteral|QLatin1String|u?")'
)
allowed='^src/panel_app/domain/(image_limits|decode_allocation_limit)\.(cpp|h)$'

# Prints "FILE:LINE: TEXT" for each line of the C++ files under the given
# folders (relative to the current one) that reaches a decoder.
offending_lines() {
  local pattern file
  local -a files=()
  while IFS= read -r file; do
    [[ "$file" =~ $allowed ]] || files+=("$file")
  done < <(find "$@" \( -name '*.cpp' -o -name '*.h' \) -type f 2>/dev/null | sed 's|^\./||' | sort)
  ((${#files[@]} > 0)) || return 0
  for pattern in "${patterns[@]}"; do
    # Comments may name a decoder; only code reaches one.
    grep -HnP "$pattern" "${files[@]}" | grep -vP '^[^:]*:\d+:\s*//' || true
  done | sort -u
}

if [[ "${1:-}" == "--self-test" ]]; then
  work="$(mktemp -d)"
  trap 'rm -rf "$work"' EXIT
  mkdir -p "$work/src/panel_app/views" "$work/src/panel_app/domain"
  probes=(
    'QImageReader reader(&buffer);'
    'reader.supportsOption(QImageIOHandler::ScaledSize);'
    'class Plugin : public QImageIOPlugin {};'
    'QSvgRenderer renderer(xml);'
    'auto* view = new QSvgWidget;'
    'auto* item = new QGraphicsSvgItem(path);'
    'QMovie movie(path);'
    'const QIcon icon(path);'
    'const QImage image = QImage::fromData(bytes);'
    'pixmap.loadFromData(bytes);'
    'const QImage image(QStringLiteral(":/logo.png"));'
    'QPixmap pixmap("logo.png");'
    'return QImage(QString(path));'
  )
  missed=0
  for i in "${!probes[@]}"; do
    printf '%s\n' "${probes[$i]}" >"$work/src/panel_app/views/probe_$i.cpp"
  done
  # The reader's own file and comments are allowed.
  printf 'QImageReader reader(&buffer);\n' >"$work/src/panel_app/domain/image_limits.cpp"
  printf '// QImageReader would inflate the text.\n' >"$work/src/panel_app/views/commented.cpp"
  found="$(cd "$work" && offending_lines src)"
  for i in "${!probes[@]}"; do
    if ! grep -q "^src/panel_app/views/probe_$i.cpp:" <<<"$found"; then
      echo "Not caught: ${probes[$i]}"
      missed=1
    fi
  done
  if grep -q -e 'image_limits.cpp' -e 'commented.cpp' <<<"$found"; then
    echo "Caught what is allowed:"
    echo "$found"
    missed=1
  fi
  ((missed == 0)) && echo "${#probes[@]} forms caught"
  exit "$missed"
fi

root="$(cd "$(dirname "$0")/../.." && pwd)"
cd "$root"
found="$(offending_lines src runner)"
if [[ -n "$found" ]]; then
  echo "Image bytes decoded outside the bounded reader (src/panel_app/domain/image_limits.cpp):"
  echo "$found"
  exit 1
fi
echo "Only the bounded reader decodes image bytes"
