// The site folder's web app manifest as an installing browser reads it: JSON
// with the fields an app needs, and every icon it names a PNG file in the
// folder of the size it declares, 192 and 512 pixels among them.
//
// node site_manifest.mjs --site build-web/site
import { readFileSync } from 'node:fs';
import { join } from 'node:path';
import { parseArgs } from 'node:util';

const { values: options } = parseArgs({ options: { site: { type: 'string' } } });
const failures = [];
const manifest = JSON.parse(readFileSync(join(options.site, 'manifest.webmanifest'), 'utf8'));

// What each field must hold.
const nonEmpty = (value) => typeof value === 'string' && value.length > 0;
const colour = (value) => /^#[0-9a-f]{6}$/i.test(value);
const fields = {
  name: nonEmpty, short_name: nonEmpty, start_url: nonEmpty, scope: nonEmpty,
  display: (value) => ['fullscreen', 'standalone'].includes(value),
  orientation: (value) => ['landscape', 'landscape-primary'].includes(value),
  theme_color: colour, background_color: colour,
  icons: (value) => Array.isArray(value) && value.length > 0,
};
for (const [field, holds] of Object.entries(fields)) {
  if (!holds(manifest[field])) failures.push(`the manifest's ${field} is ${JSON.stringify(manifest[field])}`);
}

// A PNG's size from its header, the signature then IHDR with width and height; or what is wrong.
function pngSize(file) {
  let bytes;
  try { bytes = readFileSync(file); } catch (error) { return error.code === 'ENOENT' ? 'missing' : error.message; }
  const signature = Buffer.from([0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a]);
  if (bytes.length < 24 || !bytes.subarray(0, 8).equals(signature) || bytes.toString('latin1', 12, 16) !== 'IHDR') {
    return 'not a PNG file';
  }
  return `${bytes.readUInt32BE(16)}x${bytes.readUInt32BE(20)}`;
}

const sizes = new Set();
for (const icon of manifest.icons ?? []) {
  if (icon.type !== 'image/png') failures.push(`${icon.src} is declared ${icon.type}`);
  const size = pngSize(join(options.site, icon.src));
  if (size === icon.sizes) sizes.add(size);
  else failures.push(`${icon.src} is ${size}, declared ${icon.sizes}`);
}
for (const needed of ['192x192', '512x512']) if (!sizes.has(needed)) failures.push(`no ${needed} icon`);

if (failures.length) {
  console.error(failures.join('\n'));
  process.exit(1);
}
console.log(`the manifest holds what an app needs; icons ${[...sizes].join(', ')}, each of its declared size`);
