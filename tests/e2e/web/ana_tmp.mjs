import puppeteer from 'puppeteer-core';
import http from 'node:http'; import fs from 'node:fs'; import path from 'node:path'; import zlib from 'node:zlib';
const [site, browserName, ratio] = process.argv.slice(2); const r = +ratio;
const types = {'.html':'text/html','.js':'text/javascript','.wasm':'application/wasm','.css':'text/css','.png':'image/png','.svg':'image/svg+xml','.bmp':'image/bmp','.webmanifest':'application/manifest+json'};
const server = http.createServer((q, s) => { let f = path.join(site, new URL(q.url,'http://x').pathname); if (f.endsWith('/')) f += 'index.html'; if (!fs.existsSync(f)) { s.writeHead(404).end(); return; } s.writeHead(200, {'Content-Type': types[path.extname(f)]}); fs.createReadStream(f).pipe(s); });
await new Promise(ok => server.listen(0, '127.0.0.1', ok));
const b = await puppeteer.launch(browserName === 'firefox' ? {browser:'firefox', executablePath:'/usr/bin/firefox-esr', headless:true} : {executablePath:'/usr/bin/chromium', headless:true, args:['--no-sandbox','--disable-gpu']});
const p = await b.newPage();
await p.setViewport({width: 800, height: 560, deviceScaleFactor: r});
await p.goto(`http://127.0.0.1:${server.address().port}/`);
await p.waitForFunction(() => document.documentElement.dataset.program === 'running');
await new Promise(k => setTimeout(k, 300));
const box = await p.evaluate(() => { const e = document.getElementById('Image1').getBoundingClientRect(); return [e.left, e.top]; });
const png = Buffer.from(await p.screenshot());
// decode (RGBA, rely on the test's decoder via dynamic import is not exported; minimal here)
const W = png.readUInt32BE(16), H = png.readUInt32BE(20), ct = png[25], ch = ct === 6 ? 4 : 3; const chunks = []; for (let at = 8; at < png.length;) { const l = png.readUInt32BE(at); if (png.toString('latin1', at+4, at+8) === 'IDAT') chunks.push(png.subarray(at+8, at+8+l)); at += 12 + l; }
const raw = zlib.inflateSync(Buffer.concat(chunks)); const st = W*ch; const img = Buffer.alloc(W*H*3); let prev = Buffer.alloc(st);
for (let y = 0; y < H; y++) { const f = raw[y*(st+1)]; const row = Buffer.from(raw.subarray(y*(st+1)+1, (y+1)*(st+1))); for (let i = 0; i < st; i++) { const a = i>=ch?row[i-ch]:0, bb = prev[i], c = i>=ch?prev[i-ch]:0; const pp = a+bb-c, pa=Math.abs(pp-a), pb=Math.abs(pp-bb), pc=Math.abs(pp-c); row[i] += [0,a,bb,(a+bb)>>1, pa<=pb&&pa<=pc?a:pb<=pc?bb:c][f]; } for (let x=0;x<W;x++) row.copy(img, 3*(y*W+x), x*ch, x*ch+3); prev = row; }
const src = fs.readFileSync('/tmp/exp/picture.rgb'); const SW = 336, SH = 391;
const x0 = Math.round(box[0]*r), y0 = (process.env.ROUND ? Math.round : Math.floor)(box[1]*r);
console.log('canvas at CSS', box, 'device top', box[1]*r);
// for each device row, which source row (by floor rule) matches exactly, columns by floor rule
const rows = [];
for (let y = 0; y < Math.floor(SH*r); y++) {
  const match = [];
  for (let sy = Math.max(0, Math.floor(y/r)-2); sy <= Math.min(SH-1, Math.floor(y/r)+2); sy++) {
    let ok = true; for (let x = 0; x < Math.floor(SW*r) && ok; x++) { const s = 3*(sy*SW+Math.floor(x/r)), d = 3*((y0+y)*W+x0+x); if (src[s]!==img[d]||src[s+1]!==img[d+1]||src[s+2]!==img[d+2]) ok = false; }
    if (ok) match.push(sy);
  }
  if (!match.includes(Math.floor(y/r))) rows.push(`${y}:${match.join('/') || 'none'} (floor ${Math.floor(y/r)})`);
}
console.log(rows.length, 'rows off:', rows.slice(0, 12).join(', '));
await b.close(); server.close();
