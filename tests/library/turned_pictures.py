"""Our generator's pictures, enlarged and turned as Pillow turns a picture (its
nearest pixels, grown to hold the turn, white about it): the turned-symbol tests'
and bench's pictures."""
import io

from PIL import Image

import vexlor.barcode as barcode

gen = barcode.generation


def drawn(encode_type, text, scale=1):
    """Our generator's picture, its pixels enlarged `scale` times, in grey."""
    with gen.BarcodeGenerator(encode_type, text) as generator:
        out = io.BytesIO()
        generator.save(out, gen.BarCodeImageFormat.PNG)
    picture = Image.open(io.BytesIO(out.getvalue())).convert("L")
    return picture.resize((picture.width * scale, picture.height * scale), Image.NEAREST)


def turned(picture, degrees):
    """The picture turned counter-clockwise, as PNG bytes."""
    out = io.BytesIO()
    picture.rotate(degrees, expand=True, fillcolor=255).save(out, "PNG")
    return out.getvalue()
