// Gives the built page its Content-Security-Policy: the page runs only its
// own inline scripts and style, known by their SHA-256, and compiles only its
// own WebAssembly, which it reads from itself; it asks for nothing but its
// site's files, and the WebSocket of a host's game it joins.
//   node seal_page.mjs build-web/quatro.html
import { createHash } from 'node:crypto';
import { readFileSync, renameSync, writeFileSync } from 'node:fs';

const file = process.argv[2];
const page = readFileSync(file, 'utf8');
const marker = '@PAGE_POLICY@';
if (!page.includes(marker)) throw new Error(`${file}: no ${marker} to put the policy in`);
const hashes = (tag) => [...page.matchAll(new RegExp(`<${tag}>([\\s\\S]*?)</${tag}>`, 'g'))]
  .map((found) => `'sha256-${createHash('sha256').update(found[1], 'utf8').digest('base64')}'`);
const policy = [
  "default-src 'none'",
  `script-src ${hashes('script').join(' ')} 'wasm-unsafe-eval'`,
  `style-src ${hashes('style').join(' ')}`,
  "img-src 'self'", "manifest-src 'self'", "worker-src 'self'", "connect-src 'self' data: ws: wss:",  // the program's own WebAssembly, inline; a host's game to join
  "base-uri 'none'", "form-action 'none'",
].join('; ');
writeFileSync(`${file}.tmp`, page.replace(marker, policy));
renameSync(`${file}.tmp`, file);
