"""Reads and replaces the plug-in's own state inside the VST3 chunks of an Ardour session.

A chunk is a VST3 preset stream: "VST3", version, class id, the offset of the chunk
list, the component data, then the list ("List", count, then "Comp", offset, size).
The component data is the plug-in's XML followed by JUCE's private-data trailer.
"""
import base64
import re
import struct
import sys

XML_END = b"</Varnic>\r\n"


def split_chunk(text):
    data = base64.b64decode(text)
    list_offset = struct.unpack_from("<q", data, 40)[0]
    assert data[list_offset:list_offset + 4] == b"List"
    comp_offset, comp_size = struct.unpack_from("<qq", data, list_offset + 12)
    component = data[comp_offset:comp_offset + comp_size]
    end = component.index(XML_END) + len(XML_END)
    return data[:40], component[:end], component[end:]


def build_chunk(header, document, trailer):
    component = document + trailer
    listing = b"List" + struct.pack("<i", 1) + b"Comp" + struct.pack("<qq", 48, len(component))
    return base64.b64encode(header + struct.pack("<q", 48 + len(component)) + component + listing).decode()


def main():
    command, session = sys.argv[1], sys.argv[2]
    text = open(session, encoding="utf-8").read()
    chunks = list(re.finditer(r"<chunk>([^<]*)</chunk>", text))

    if command == "show":
        for match in chunks:
            print(split_chunk(match.group(1))[1].decode("utf-8").replace("\r\n", " "))
    elif command == "set":
        index, document = int(sys.argv[3]), sys.argv[4].encode("utf-8")
        match = chunks[index]
        header, _, trailer = split_chunk(match.group(1))
        text = text[:match.start(1)] + build_chunk(header, document, trailer) + text[match.end(1):]
        open(session, "w", encoding="utf-8").write(text)


main()
