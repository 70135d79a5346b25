// Serves a folder (build/web/) over HTTP for the browser build: `node scripts/web/serve.mjs DIR [--host H]
// [--port P]`. Only files inside DIR are served (no listing, no path outside it, GET and HEAD only), with the
// types the page needs (.wasm as application/wasm, so that the browser compiles it while it arrives), gzipped
// for a browser that takes it (each file compressed once, again only when it changes).
// Prints "serving DIR at http://HOST:PORT/" once it listens; `--port 0` takes a free port. The browser tests
// import serve() and run it in their own process.
import http from 'node:http';
import fs from 'node:fs';
import path from 'node:path';
import zlib from 'node:zlib';
import { fileURLToPath } from 'node:url';

const types = {
  '.html': 'text/html; charset=utf-8', '.js': 'text/javascript; charset=utf-8', '.mjs': 'text/javascript; charset=utf-8',
  '.css': 'text/css; charset=utf-8', '.wasm': 'application/wasm', '.data': 'application/octet-stream',
  '.json': 'application/json', '.play': 'text/plain; charset=utf-8', '.png': 'image/png', '.jpg': 'image/jpeg',
  '.wav': 'audio/wav', '.txt': 'text/plain; charset=utf-8',
};

// Every type above but the pictures and sounds' own compressed formats.
const compressible = new Set(['.html', '.js', '.mjs', '.css', '.wasm', '.data', '.json', '.play', '.txt', '.wav']);
const gzipped = new Map();  // real path -> { mtimeMs, size, bytes }

function gzipOf(real, st) {
  const kept = gzipped.get(real);
  if (kept && kept.mtimeMs === st.mtimeMs && kept.size === st.size) return kept.bytes;
  const bytes = zlib.gzipSync(fs.readFileSync(real), { level: 9 });
  gzipped.set(real, { mtimeMs: st.mtimeMs, size: st.size, bytes });
  return bytes;
}

// Resolves to the listening server once it listens on HOST:PORT.
export function serve(dir, host, port) {
  const root = fs.realpathSync(dir);
  const server = http.createServer((req, res) => {
  if (req.method !== 'GET' && req.method !== 'HEAD') {
    res.writeHead(405, { Allow: 'GET, HEAD' }).end();
    return;
  }
  let name;
  try {
    name = decodeURIComponent(new URL(req.url, 'http://x').pathname);
  } catch {
    res.writeHead(400).end();
    return;
  }
  if (name.endsWith('/')) name += 'index.html';
  const file = path.resolve(root, '.' + path.posix.normalize(name));
  let real;
  try {
    real = fs.realpathSync(file);
  } catch {
    res.writeHead(404, { 'Content-Type': 'text/plain' }).end('not found\n');
    return;
  }
  if (real !== root && !real.startsWith(root + path.sep)) {
    res.writeHead(404, { 'Content-Type': 'text/plain' }).end('not found\n');
    return;
  }
  fs.stat(real, (err, st) => {
    if (err || !st.isFile()) {
      res.writeHead(404, { 'Content-Type': 'text/plain' }).end('not found\n');
      return;
    }
    const headers = {
      'Content-Type': types[path.extname(real)] || 'application/octet-stream',
      // A rebuilt game is picked up by a reload.
      'Cache-Control': 'no-cache',
      'X-Content-Type-Options': 'nosniff',
      Vary: 'Accept-Encoding',
    };
    if (compressible.has(path.extname(real)) && /\bgzip\b/.test(req.headers['accept-encoding'] || '')) {
      let bytes;
      try {
        bytes = gzipOf(real, st);
      } catch {
        res.writeHead(404, { 'Content-Type': 'text/plain' }).end('not found\n');
        return;
      }
      res.writeHead(200, { ...headers, 'Content-Encoding': 'gzip', 'Content-Length': bytes.length });
      res.end(req.method === 'HEAD' ? undefined : bytes);
      return;
    }
    res.writeHead(200, { ...headers, 'Content-Length': st.size });
    if (req.method === 'HEAD') { res.end(); return; }
    fs.createReadStream(real).pipe(res);
  });
});
  return new Promise((resolve, reject) => {
    server.once('error', reject);
    server.listen(port, host, () => resolve(server));
  });
}

if (process.argv[1] && fs.realpathSync(process.argv[1]) === fileURLToPath(import.meta.url)) {
  const args = process.argv.slice(2);
  let root = null, host = '127.0.0.1', port = 8080;
  for (let i = 0; i < args.length; ++i) {
    if (args[i] === '--host') host = args[++i];
    else if (args[i] === '--port') port = Number(args[++i]);
    else root = args[i];
  }
  if (!root || !Number.isInteger(port) || port < 0 || port > 65535) {
    console.error('usage: serve.mjs DIR [--host HOST] [--port PORT]');
    process.exit(2);
  }
  serve(root, host, port).then((server) => {
    const a = server.address();
    const shown = a.family === 'IPv6' ? `[${a.address}]` : a.address;
    console.log(`serving ${fs.realpathSync(root)} at http://${shown}:${a.port}/`);
  }, (e) => {
    console.error(`serve: ${e.message}`);
    process.exit(1);
  });
}
