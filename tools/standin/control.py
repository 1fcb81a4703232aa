"""Control routes for tests: set and clear faults, read the hit log.

POST /_control/fault   {"path": "<regex>", "delay": 0.5, "hang": false, "status": 500,
                        "close_mid_body": false, "content_type": "text/html", "refuse": false,
                        "count": null}
POST /_control/clear   {"path": "<regex>"}   (no path: every fault)
GET  /_control/hits    the requests so far: [[method, path, headers], ...]
"""

from router import Fault, Response


def register(router, config):
    def set_fault(request):
        spec = request.json()
        path = spec.pop("path")
        router.set_fault(path, Fault(**spec))
        return Response.json({"ok": True})

    def clear(request):
        spec = request.json() if request.body else {}
        with router.lock:
            if "path" in spec:
                router.faults.pop(spec["path"], None)
            else:
                router.faults.clear()
        return Response.json({"ok": True})

    def hits(request):
        with router.lock:
            return Response.json([[m, p, h] for m, p, h in router.hits])

    router.add("POST", r"/_control/fault", set_fault)
    router.add("POST", r"/_control/clear", clear)
    router.add("GET", r"/_control/hits", hits)
