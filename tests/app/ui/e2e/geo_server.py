#!/usr/bin/env python3
"""A loopback stand-in for the geolocation service: answers POST /batch with one answer per
address, made up by address block. Prints its port, then one line per batch:
"batch <count> lang=<lang parameter> <addresses>"."""
import ipaddress
import json
import sys
from urllib.parse import parse_qs, urlsplit
from http.server import BaseHTTPRequestHandler, HTTPServer

PLACES = [
    ("198.51.100.0/25", dict(country="Germany", countryCode="DE", regionName="Hesse",
                             city="Frankfurt am Main", lat=50.1109, lon=8.6821,
                             isp="Example Carrier GmbH", org="Example Cloud Services",
                             hosting=True, **{"as": "AS64500 Example Carrier GmbH"})),
    ("198.51.100.128/25", dict(country="Switzerland", countryCode="CH", regionName="Zurich",
                               city="Zürich", lat=47.3769, lon=8.5417, isp="Beispiel Mail AG",
                               org="", hosting=True, **{"as": "AS64501 Beispiel Mail AG"})),
    ("203.0.113.0/24", dict(country="Netherlands", countryCode="NL", regionName="North Holland",
                            city="Amsterdam", lat=52.3676, lon=4.9041,
                            isp="Documentation Net B.V.", org="", hosting=False,
                            **{"as": "AS64502 Documentation Net B.V."})),
    ("192.0.2.0/24", dict(country="United States", countryCode="US", regionName="Virginia",
                          city="Ashburn", lat=39.0438, lon=-77.4874, isp="Example Transit LLC",
                          org="Example Hosting Inc.", hosting=True,
                          **{"as": "AS64503 Example Transit LLC"})),
    ("2001:db8:4860::/48", dict(country="Japan", countryCode="JP", regionName="Tokyo",
                                city="Tokyo", lat=35.6762, lon=139.6503, isp="Sample ISP K.K.",
                                org="Sample Search", hosting=True,
                                **{"as": "AS64504 Sample ISP K.K."})),
    ("2001:db8:5e::/48", dict(country="Sweden", countryCode="SE", regionName="", city="",
                              lat=59.3293, lon=18.0686, isp="Nordic Example AB", org="",
                              hosting=False, **{"as": "AS64505 Nordic Example AB"})),
]
# Answers other than a location.
FAILED = {"192.0.2.53": "invalid query", "2001:db8:beef::10": "reserved range"}


def answer(text):
    if text in FAILED:
        return {"status": "fail", "message": FAILED[text], "query": text}
    address = ipaddress.ip_address(text)
    for block, place in PLACES:
        if address in ipaddress.ip_network(block):
            return dict(status="success", query=text, **place)
    return {"status": "fail", "message": "private range", "query": text}


class Handler(BaseHTTPRequestHandler):
    def do_POST(self):
        if not self.path.startswith("/batch?"):
            self.send_error(404)
            return
        body = self.rfile.read(int(self.headers.get("Content-Length", "0")))
        addresses = json.loads(body)
        reply = json.dumps([answer(a) for a in addresses]).encode()
        self.send_response(200)
        self.send_header("Content-Type", "application/json; charset=utf-8")
        self.send_header("Content-Length", str(len(reply)))
        self.send_header("X-Rl", "44")
        self.send_header("X-Ttl", "60")
        self.end_headers()
        self.wfile.write(reply)
        lang = parse_qs(urlsplit(self.path).query).get("lang", [""])[0]
        print("batch %d lang=%s %s" % (len(addresses), lang, " ".join(addresses)), flush=True)

    def log_message(self, *args):
        pass


server = HTTPServer(("127.0.0.1", 0), Handler)
print(server.server_address[1], flush=True)
server.serve_forever()
