// What the page must show, from print_program_table (tests/support/PrintProgramTable.cpp): the
// window's table, and what the picture area and the result area show after a sequence of clicks.
// `printer` is the printer's build; one of the web build, a .js file, runs under this node.

import { execFileSync } from 'node:child_process';

function print(printer, args, encoding) {
  const command = printer.endsWith('.js') ? [process.execPath, printer] : [printer];
  return execFileSync(command[0], [...command.slice(1), ...args],
    { encoding, maxBuffer: 256 * 1024 * 1024 });
}

// The table as JSON: the form's caption and bounds, both areas and each button.
export function programTable(printer) {
  return JSON.parse(print(printer, [], 'utf8'));
}

// After a click on each button named in `presses`, in turn: {picture, result}, each
// {width, height, rgb} with rgb red, green and blue bytes, top row first; result null before any
// click.
export function windowAfter(printer, presses) {
  const output = print(printer, ['--shows', ...presses]);
  const lineEnd = output.indexOf(0x0a);
  const sizes = JSON.parse(output.subarray(0, lineEnd).toString('utf8'));
  let at = lineEnd + 1;
  const area = (size) => {
    if (size === null) return null;
    const end = at + 3 * size.width * size.height;
    const rgb = new Uint8Array(output.subarray(at, end));
    at = end;
    return { width: size.width, height: size.height, rgb };
  };
  const shows = { picture: area(sizes.picture), result: area(sizes.result) };
  if (at !== output.length) {
    throw new Error(`print_program_table --shows gave ${output.length} bytes where its sizes ` +
      `say ${at}`);
  }
  return shows;
}
