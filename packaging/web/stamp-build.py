#!/usr/bin/env python3
"""Names the build in the page's folder, after every file is in place:
  stamp-build.py PAGE_DIR
writes build.json (every file of the build, the page's own and those files.txt names, with
its size and SHA-256, and an id made from them all) and the same into the service worker
(service-worker.js, its line `var BUILD = ...;`), so that any changed byte makes a new
worker with a cache of its own. Run it again after changing a file of the folder."""
import hashlib
import json
import os
import re
import sys

# The page's own files; files.txt adds the game's.
PAGE_FILES = ['index.html', 'quorvane.js', 'quorvane.wasm', 'files.txt',
              'manifest.webmanifest', 'icon-192.png', 'icon-512.png', 'icon-maskable-512.png']
WORKER = 'service-worker.js'


def refused(name):
    """A name the page does not fetch: one outside its folder (the page's own rule)."""
    return (name.startswith('/') or '\\' in name or re.match(r'^[^/]*:', name) is not None or
            '..' in name.split('/'))


def main():
    if len(sys.argv) != 2:
        sys.exit('usage: stamp-build.py PAGE_DIR')
    folder = sys.argv[1]
    names = list(PAGE_FILES)
    listed = os.path.join(folder, 'files.txt')
    if os.path.exists(listed):
        with open(listed, encoding='utf-8') as f:
            names += [n.strip() for n in f if n.strip() and not refused(n.strip())]
    files = {}
    for name in names:
        path = os.path.join(folder, name)
        if name in files:
            continue
        if not os.path.isfile(path):
            # The page reports a listed file that is missing; the worker cannot keep it.
            print(f'stamp-build.py: {path} is missing: not part of the build', file=sys.stderr)
            continue
        with open(path, 'rb') as f:
            data = f.read()
        files[name] = {'bytes': len(data), 'sha256': hashlib.sha256(data).hexdigest()}
    whole = json.dumps(files, sort_keys=True).encode()
    build = {'id': hashlib.sha256(whole).hexdigest()[:16], 'files': files}
    text = json.dumps(build, sort_keys=True, separators=(',', ':'))
    with open(os.path.join(folder, 'build.json'), 'w', encoding='utf-8') as f:
        f.write(text + '\n')
    worker = os.path.join(folder, WORKER)
    with open(worker, encoding='utf-8') as f:
        script = f.read()
    script, n = re.subn(r'^var BUILD = .*;.*$', lambda m: f'var BUILD = {text};', script,
                        count=1, flags=re.M)
    if n != 1:
        sys.exit(f'{worker}: no line "var BUILD = ...;" to stamp')
    with open(worker, 'w', encoding='utf-8') as f:
        f.write(script)


if __name__ == '__main__':
    main()
