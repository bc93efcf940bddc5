#!/usr/bin/env bash
# Installs what drives the browser build in a headless browser (./check --web, bench/web):
# Debian's chromium, and puppeteer-core from npm into web/node_modules, as web/package-lock.json
# pins it (again only when the lock file changed).
set -euo pipefail
cd "$(dirname "$0")/../.."
tools/install-deps.sh --web-tests
if [[ ! -f web/node_modules/.package-lock.json ]] || ! cmp -s web/package-lock.json web/node_modules/.lock-used; then
    echo "== npm ci (web/)" >&2
    (cd web && npm ci --no-audit --no-fund --loglevel=error >&2 && cp package-lock.json node_modules/.lock-used)
fi
