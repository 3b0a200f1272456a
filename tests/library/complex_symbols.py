"""A complex codetext rendered by the complex barcode generator and read
back by zxing-cpp, a decoder nobody here wrote."""
import io

import vexlor.barcode as barcode
from zxing_oracle import zxing_read


def symbol_text(codetext):
    """(text the decoder reads, the decoder's name of the symbology)."""
    stream = io.BytesIO()
    with barcode.complexbarcode.ComplexBarcodeGenerator(codetext) as generator:
        generator.save(stream, barcode.generation.BarCodeImageFormat.PNG)
    assert not stream.closed
    found = zxing_read(stream.getvalue())
    assert found is not None, "the decoder found no symbol"
    return found.text, found.format
