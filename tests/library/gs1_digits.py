"""The GS1 check digit (EAN/UPC, GTIN, DataBar): the test texts' last digit."""


def gs1_check(digits):
    """The digits with their GS1 check digit after them."""
    total = sum(int(d) * (3 if i % 2 == 0 else 1) for i, d in enumerate(reversed(digits)))
    return digits + str(-total % 10)
