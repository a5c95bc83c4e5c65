// Pictures as raw (red, green, blue) rows, top row first, and PNG.
import pngjs from 'pngjs';

export function decodePng(png) {
  const { width, height, data } = pngjs.PNG.sync.read(png);
  const rgb = Buffer.alloc(width * height * 3);
  for (let i = 0, j = 0; i < data.length; i += 4, j += 3) {
    rgb[j] = data[i];
    rgb[j + 1] = data[i + 1];
    rgb[j + 2] = data[i + 2];
  }
  return { width, height, rgb };
}

export function pixelAt(image, x, y) {
  const at = 3 * (y * image.width + x);
  return [image.rgb[at], image.rgb[at + 1], image.rgb[at + 2]];
}

// An RGB PNG, as small as zlib makes it.
export function encodePng({ width, height, rgb }) {
  const png = new pngjs.PNG({ width, height });
  for (let i = 0, j = 0; j < rgb.length; i += 4, j += 3) {
    png.data[i] = rgb[j];
    png.data[i + 1] = rgb[j + 1];
    png.data[i + 2] = rgb[j + 2];
    png.data[i + 3] = 255;
  }
  return pngjs.PNG.sync.write(png, { colorType: 2, deflateLevel: 9 });
}
