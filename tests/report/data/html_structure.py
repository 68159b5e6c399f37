# Reads an HTML file with Python's own parser and prints its structure as
# JSON: the declared charset, every tag met, and the blocks in order
# (paragraphs with their text, tables with their cells and alignments,
# images with their source and size).
import json
import sys
from html.parser import HTMLParser


class Structure(HTMLParser):
    def __init__(self):
        super().__init__(convert_charrefs=True)
        self.charset = None
        self.tags = []
        self.blocks = []
        self.current = None

    def handle_starttag(self, tag, attrs):
        a = dict(attrs)
        self.tags.append(tag)
        if tag == "meta" and "charset" in a:
            self.charset = a["charset"]
        elif tag == "p":
            self.blocks.append({"kind": "p", "text": ""})
            self.current = self.blocks[-1]
        elif tag == "table":
            self.blocks.append({"kind": "table", "rows": []})
        elif tag == "tr":
            self.blocks[-1]["rows"].append([])
        elif tag == "td":
            cell = {"text": "", "align": a.get("align", "")}
            self.blocks[-1]["rows"][-1].append(cell)
            self.current = cell
        elif tag == "img":
            self.blocks.append({"kind": "img", "src": a.get("src", ""),
                                "width": a.get("width", ""), "height": a.get("height", "")})

    def handle_endtag(self, tag):
        if tag in ("p", "td"):
            self.current = None

    def handle_data(self, data):
        if self.current is not None:
            self.current["text"] += data


with open(sys.argv[1], encoding="utf-8") as f:
    parser = Structure()
    parser.feed(f.read())
    parser.close()
json.dump({"charset": parser.charset, "tags": parser.tags, "blocks": parser.blocks},
          sys.stdout, ensure_ascii=False)
