"""A complex codetext rendered by the complex barcode generator and read
back by zxing-cpp, a decoder nobody here wrote."""
import io

import zxingcpp
from PIL import Image

import vexlor.barcode as barcode


def symbol_text(codetext):
    """(text the decoder reads, the decoder's name of the symbology)."""
    stream = io.BytesIO()
    with barcode.complexbarcode.ComplexBarcodeGenerator(codetext) as generator:
        generator.save(stream, barcode.generation.BarCodeImageFormat.PNG)
    assert not stream.closed
    found = zxingcpp.read_barcode(Image.open(io.BytesIO(stream.getvalue())).convert("L"))
    assert found is not None, "the decoder found no symbol"
    return found.text, found.format.name
