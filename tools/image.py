"""RGB images, 8 bits a channel: what a screenshot of the X session or of a
browser page is, read from binary PPM (the X tools' output, the native frame
printer's) or from PNG, and written as PNG. ImageMagick converts."""

import subprocess


class ImageError(ValueError):
    pass


class Image:
    """An RGB image, 8 bits a channel, row by row from the top left."""

    def __init__(self, width, height, data):
        if len(data) != width * height * 3:
            raise ImageError(f"image has {len(data)} bytes, expected {width * height * 3}")
        self.width, self.height, self.data = width, height, data

    @classmethod
    def from_ppm(cls, data):
        """An image from a binary PPM: "P6", width, height and the largest
        value (255), each after white space, then one more and the RGB bytes."""
        fields, pos = [], 0
        while len(fields) < 4:
            while data[pos : pos + 1].isspace():
                pos += 1
            end = pos
            while end < len(data) and not data[end : end + 1].isspace():
                end += 1
            fields.append(data[pos:end])
            pos = end
        if fields[0] != b"P6" or fields[3] != b"255":
            raise ImageError(f"not an 8-bit binary PPM: {b' '.join(fields)!r}")
        return cls(int(fields[1]), int(fields[2]), data[pos + 1 :])

    @classmethod
    def read_ppm(cls, path):
        with open(path, "rb") as f:
            return cls.from_ppm(f.read())

    @classmethod
    def read_png(cls, path):
        """An image from a PNG file (any PNG: alpha dropped, 8 bits a channel)."""
        out = subprocess.run(["convert", path, "-alpha", "off", "-depth", "8", "ppm:-"],
                             capture_output=True, check=True).stdout
        return cls.from_ppm(out)

    def pixel(self, x, y):
        i = (y * self.width + x) * 3
        return tuple(self.data[i : i + 3])

    def crop(self, left, top, width, height):
        """The part of the image at (left, top), as an image of its own."""
        rows = [self.data[((top + y) * self.width + left) * 3 :
                          ((top + y) * self.width + left + width) * 3] for y in range(height)]
        return Image(width, height, b"".join(rows))

    def save_png(self, path):
        """Writes the image as PNG with ImageMagick."""
        subprocess.run(
            ["convert", "-size", f"{self.width}x{self.height}", "-depth", "8", "rgb:-", path],
            input=self.data, check=True)
