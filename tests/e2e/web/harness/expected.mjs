// What the window must show: the program's table, and the window after a sequence of presses
// (each the name of a button of the table). `picture` is the left area and `result` the right,
// null before the first press, each { width, height, rgb } with rgb raw rows, top row first.
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

const HERE = path.dirname(fileURLToPath(import.meta.url));
const PICTURE = path.join(HERE, '..', '..', '..', '..', 'app', 'resources', 'picture.bmp');

function run(printer, args = []) {
  const command = printer.endsWith('.js') ? [process.execPath, printer] : [printer];
  return execFileSync(command[0], [...command.slice(1), ...args], { encoding: 'utf8' });
}

const tables = new Map();

export function programTable(printer) {
  if (!tables.has(printer)) tables.set(printer, JSON.parse(run(printer)));
  return tables.get(printer);
}

// The picture and each transform of it by the transforms' references, which the table's printer
// applies: read once for each printer.
const images = new Map();

function imagesOf(printer) {
  if (images.has(printer)) return images.get(printer);
  const folder = fs.mkdtempSync(path.join(os.tmpdir(), 'mirror-gray-expected-'));
  try {
    const size = JSON.parse(execFileSync('python3', [path.join(HERE, '..', 'expected_pixels.py'),
      printer, PICTURE, folder], { encoding: 'utf8' }));
    const read = {};
    for (const file of fs.readdirSync(folder)) {
      read[path.basename(file, '.rgb')] = { ...size, rgb: fs.readFileSync(path.join(folder, file)) };
    }
    images.set(printer, read);
    return read;
  } finally {
    fs.rmSync(folder, { recursive: true, force: true });
  }
}

export function windowAfter(printer, presses) {
  const read = imagesOf(printer);
  if (presses.length === 0) return { picture: read.picture, result: null };
  const button = programTable(printer).buttons.find((b) => b.name === presses.at(-1));
  return { picture: read.picture, result: read[button.transform] };
}
